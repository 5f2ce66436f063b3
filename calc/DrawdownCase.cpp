// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/DrawdownCase.h"

// A reference to the quantity's field, so an answer can be written through it; a value outside the
// five enumerators leaves the switch and throws std::out_of_range.
double& QuantityField(TDrawdownCase& c, TQuantity q) {
    switch (q) {
    case TQuantity::A:
        return c.A;
    case TQuantity::W:
        return c.W;
    case TQuantity::R:
        return c.R;
    case TQuantity::I:
        return c.I;
    case TQuantity::N:
        return c.N;
    }
    throw std::out_of_range("quantity out of range");
}

double QuantityValue(const TDrawdownCase& c, TQuantity q) {
    return QuantityField(const_cast<TDrawdownCase&>(c), q);
}
