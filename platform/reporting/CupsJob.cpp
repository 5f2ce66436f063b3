// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reporting/CupsJob.h"

#include "platform/reporting/ReportFile.h"

#include <cups/cups.h>

#include <QLibrary>
#include <QPageSize>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <memory>

namespace reporting {

namespace {

// Every CUPS function used here, listed once. The list is expanded twice, once to declare a
// pointer per name and once to resolve each name, so a function added to it is both declared and
// looked up.
#define QUIMBLY_CUPS_FUNCTIONS(X)                                                                  \
    X(cupsFreeDests)                                                                               \
    X(ippDelete)                                                                                   \
    X(cupsFreeOptions)                                                                             \
    X(cupsLastErrorString)                                                                         \
    X(ippNewRequest)                                                                               \
    X(ippAddString)                                                                                \
    X(ippAddStrings)                                                                               \
    X(cupsDoRequest)                                                                               \
    X(ippFindAttribute)                                                                            \
    X(ippGetInteger)                                                                               \
    X(ippGetString)                                                                                \
    X(ippGetCount)                                                                                 \
    X(cupsGetNamedDest)                                                                            \
    X(cupsGetOption)                                                                               \
    X(cupsAddOption)                                                                               \
    X(cupsCreateJob)                                                                               \
    X(cupsCancelJob2)                                                                              \
    X(cupsStartDocument)                                                                           \
    X(cupsWriteRequestData)                                                                        \
    X(cupsFinishDocument)

// The spooler's library, loaded when the first job is sent rather than with the program: a
// program that never prints never loads it, nor the libraries it brings along.
struct CupsLibrary {
// Each member has exactly the type of the CUPS header's declaration, so calls through it are
// type-checked as if the library were linked directly.
#define QUIMBLY_CUPS_FUNCTION(name) decltype(&::name) name = nullptr;
    QUIMBLY_CUPS_FUNCTIONS(QUIMBLY_CUPS_FUNCTION)
#undef QUIMBLY_CUPS_FUNCTION
};

const CupsLibrary& Cups() {
    // A function-local static, so the library is loaded and resolved once. If the lambda throws,
    // the static stays uninitialised and the next call tries the load again.
    static const CupsLibrary library = [] {
        // The version number asks for the library by its major version, libcups.so.2 on Unix.
        QLibrary file(QStringLiteral("cups"), 2);
        if (!file.load())
            throw ReportError(QStringLiteral("The print spooler's library could not be loaded: %1")
                                  .arg(file.errorString())
                                  .toStdString());
        CupsLibrary loaded;
// A name the library lacks stops the load with that name in the error, rather than leaving a null
// pointer to be called later.
#define QUIMBLY_CUPS_FUNCTION(name)                                                                \
    loaded.name = reinterpret_cast<decltype(loaded.name)>(file.resolve(#name));                    \
    if (!loaded.name)                                                                              \
        throw ReportError(QStringLiteral("The print spooler's library has no %1: %2")              \
                              .arg(QLatin1String(#name), file.errorString())                       \
                              .toStdString());
        QUIMBLY_CUPS_FUNCTIONS(QUIMBLY_CUPS_FUNCTION)
#undef QUIMBLY_CUPS_FUNCTION
        return loaded;
    }();
    return library;
}

struct DestFree {
    // cupsGetNamedDest returns a single destination, hence the count of 1.
    void operator()(cups_dest_t* dest) const { Cups().cupsFreeDests(1, dest); }
};
struct IppFree {
    void operator()(ipp_t* ipp) const { Cups().ippDelete(ipp); }
};
// Frees the option array on every way out of SubmitCupsJob, throws included; the count and pointer
// start empty, as cupsAddOption expects for a new array.
struct OptionsFree {
    int count = 0;
    cups_option_t* options = nullptr;
    ~OptionsFree() { Cups().cupsFreeOptions(count, options); }
};

// The spooler's message for the last failed call, so it must be read before another CUPS call
// replaces it.
QString LastError() {
    return QString::fromUtf8(Cups().cupsLastErrorString());
}

[[noreturn]] void NotAccepted(const QString& printer, const QString& reason) {
    throw ReportError(QStringLiteral("The printer \"%1\" did not accept the print job: %2")
                          .arg(printer, reason)
                          .toStdString());
}

// What the queue says about itself: whether it is stopped, and the message its
// administrator or its backend left (cupsdisable -r, cupsreject -r), else its state reasons.
struct QueueState {
    bool Stopped = false;
    QString Message;
};

QueueState AskQueue(const char* uri) {
    const CupsLibrary& cups = Cups();
    QueueState state;
    // cupsDoRequest takes over and frees the request, so only the response needs an owner.
    ipp_t* request = cups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"printer-state", "printer-state-message",
                                         "printer-state-reasons"};
    cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                       static_cast<int>(std::size(wanted)), nullptr, wanted);
    const std::unique_ptr<ipp_t, IppFree> response(
        cups.cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    // A queue that cannot be asked counts as running with no message, so the job is still tried
    // and any refusal comes from the spooler itself.
    if (!response)
        return state;
    if (ipp_attribute_t* a = cups.ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM))
        state.Stopped = cups.ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
    if (ipp_attribute_t* a =
            cups.ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT))
        state.Message = QString::fromUtf8(cups.ippGetString(a, 0, nullptr)).trimmed();
    // With no message, the state reasons are joined as "a, b"; a queue with nothing to report
    // gives "none", which SubmitCupsJob leaves out of its error text.
    if (state.Message.isEmpty()) {
        if (ipp_attribute_t* a =
                cups.ippFindAttribute(response.get(), "printer-state-reasons", IPP_TAG_KEYWORD)) {
            QStringList reasons;
            for (int i = 0; i < cups.ippGetCount(a); ++i)
                reasons << QString::fromUtf8(cups.ippGetString(a, i, nullptr));
            state.Message = reasons.join(QStringLiteral(", "));
        }
    }
    return state;
}

} // namespace

QString CupsMediaName(const QSizeF& inches) {
    // QPageSize matches the measure against its standard sizes; a match returns its key, such as
    // "Letter" or "A4".
    const QPageSize paper(inches, QPageSize::Inch);
    if (paper.id() != QPageSize::Custom)
        return paper.key();
    // Four decimals in inches: 8 by 10 inches gives "Custom.8.0000x10.0000in".
    return QStringLiteral("Custom.%1x%2in")
        .arg(inches.width(), 0, 'f', 4)
        .arg(inches.height(), 0, 'f', 4);
}

void SubmitCupsJob(const CupsJob& job, const QByteArray& pdf) {
    const CupsLibrary& cups = Cups();
    const QByteArray printer = job.Printer.toUtf8();
    const std::unique_ptr<cups_dest_t, DestFree> dest(
        cups.cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.constData(), nullptr));
    if (!dest)
        NotAccepted(job.Printer, LastError());

    // A stopped queue would hold the job until someone starts it again, long after the user
    // has been told nothing; a queue that does not take jobs refuses it below, and its
    // message says why.
    const char* uri = cups.cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
    // Without a URI among the destination's options the queue cannot be asked, and the job goes
    // ahead unchecked.
    const QueueState state = uri ? AskQueue(uri) : QueueState{};
    if (state.Stopped)
        throw ReportError(QStringLiteral("The printer \"%1\" is stopped: %2")
                              .arg(job.Printer, state.Message)
                              .toStdString());

    OptionsFree options;
    const auto add = [&options, &cups](const char* name, const QByteArray& value) {
        options.count =
            cups.cupsAddOption(name, value.constData(), options.count, &options.options);
    };
    // The set-up's options go in first; cupsAddOption replaces an option already present, so the
    // orientation, copies and media added after them take precedence.
    for (const auto& [name, value] : job.Options)
        add(name.constData(), value);
    // The report's pages are portrait, and so is the job, whatever the set-up chose.
    add("orientation-requested", "3");
    // A count of zero or less is sent as one copy.
    add("copies", QByteArray::number(std::max(1, job.Copies)));
    // With no media named the option is left out, and the queue chooses the paper.
    if (!job.Media.isEmpty())
        add("media", job.Media.toUtf8());

    const QByteArray title = job.Title.toUtf8();
    const int id = cups.cupsCreateJob(CUPS_HTTP_DEFAULT, printer.constData(), title.constData(),
                                      options.count, options.options);
    // Job id 0 means no job was created. The queue's own message, when it is neither empty nor
    // "none", is added in parentheses: "REASON (MESSAGE)".
    if (id == 0) {
        QString reason = LastError();
        if (uri) {
            const QString message = AskQueue(uri).Message;
            if (!message.isEmpty() && message != QLatin1String("none"))
                reason += QStringLiteral(" (%1)").arg(message);
        }
        NotAccepted(job.Printer, reason);
    }
    // A job created but not completed is cancelled, so no empty job is left in the queue.
    const auto cancel = [&] { cups.cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.constData(), id, 0); };
    // The PDF goes as the job's one and last document; HTTP_STATUS_CONTINUE means the spooler is
    // waiting for the data.
    if (cups.cupsStartDocument(CUPS_HTTP_DEFAULT, printer.constData(), id, title.constData(),
                               CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE) {
        const QString reason = LastError();
        cancel();
        NotAccepted(job.Printer, reason);
    }
    if (cups.cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(),
                                  static_cast<std::size_t>(pdf.size())) != HTTP_STATUS_CONTINUE) {
        const QString reason = LastError();
        // The document request is finished before the cancel, so the connection is not left in the
        // middle of a request when cupsCancelJob2 uses it.
        cups.cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.constData());
        cancel();
        NotAccepted(job.Printer, reason);
    }
    // Statuses up to IPP_STATUS_OK_CONFLICTING are the successful ones; anything higher is a
    // refusal or an error.
    if (cups.cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.constData()) > IPP_STATUS_OK_CONFLICTING)
        NotAccepted(job.Printer, LastError());
}

} // namespace reporting
