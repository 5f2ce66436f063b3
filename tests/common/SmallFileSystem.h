#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A small file system of the test's own (tmpfs), mounted over a folder while the object
// lives: how a full disk ("size=16k") or a read-only disk ("ro") looks to the program. Needs
// the right to mount, which the tests have where CI runs them (as root).

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testing_support {

class SmallFileSystem {
public:
    SmallFileSystem(const QString& folder, const QString& options) : folder_(folder) {
        mounted_ =
            QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               options, QStringLiteral("tmpfs"), folder}) == 0;
    }
    ~SmallFileSystem() {
        if (mounted_)
            QProcess::execute(QStringLiteral("umount"), {folder_});
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return mounted_; }

private:
    QString folder_;
    bool mounted_ = false;
};

} // namespace testing_support
