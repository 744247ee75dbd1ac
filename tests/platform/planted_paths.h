#pragma once
// Another user's links and folders around a data file, for the tests that run as root: links and
// folders are given to uid 65534 with lchown (no real user needed). A snapshot of the whole tree
// shows that nothing outside was read into, written or deleted.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zk::test {

inline constexpr uid_t kOtherUser = 65534;

// Every entry under `root`, links not followed: path, type, mode, owner and content or target.
inline QStringList TreeSnapshot(const QString& root) {
    QStringList out;
    QStringList pending{root};
    while (!pending.isEmpty()) {
        const QString folder = pending.takeFirst();
        DIR* d = ::opendir(QFile::encodeName(folder).constData());
        if (!d)
            continue;
        QStringList names;
        while (const dirent* e = ::readdir(d))
            if (qstrcmp(e->d_name, ".") && qstrcmp(e->d_name, ".."))
                names << QFile::decodeName(e->d_name);
        ::closedir(d);
        names.sort();
        for (const QString& name : names) {
            const QString path = folder + u'/' + name;
            const QByteArray native = QFile::encodeName(path);
            struct stat st {};
            if (::lstat(native.constData(), &st) != 0)
                continue;
            QString line = QStringLiteral("%1 %2 %3 ").arg(path.mid(root.size())).arg(st.st_mode, 0, 8).arg(st.st_uid);
            if (S_ISDIR(st.st_mode)) {
                pending << path;
            } else if (S_ISLNK(st.st_mode)) {
                char target[4096];
                const ssize_t n = ::readlink(native.constData(), target, sizeof target);
                line += QString::fromUtf8(target, n > 0 ? n : 0);
            } else {
                QFile f(path);
                if (f.open(QIODevice::ReadOnly))
                    line += QString::fromLatin1(f.readAll().toHex());
            }
            out << line;
        }
    }
    return out;
}

// A snapshot of `root` without the entry of `path` (a file the program was meant to write).
inline QStringList WithoutEntry(QStringList snapshot, const QString& root, const QString& path) {
    const QString own = path.mid(root.size()) + u' ';
    snapshot.removeIf([&](const QString& l) { return l.startsWith(own); });
    return snapshot;
}

inline bool IsRoot() {
    return ::geteuid() == 0;
}

inline void Link(const QString& target, const QString& link, uid_t owner = kOtherUser) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), owner, owner), 0);
}

inline void WriteFile(const QString& path, const QByteArray& bytes, mode_t mode) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// The places of one scene: root's secrets, a shared folder, and a folder of ours.
//   secret/zorv.dat            0600, root's
//   secret/zorv.dat.<time> x26 root's files of the backups' name pattern (secret is 0700)
//   shared/                    sticky 1777 or plain 0777
//   own/                       0755, ours
struct PlantedScene {
    QTemporaryDir base;
    QString Secret() const { return base.path() + QStringLiteral("/secret"); }
    QString Shared() const { return base.path() + QStringLiteral("/shared"); }
    QString Own() const { return base.path() + QStringLiteral("/own"); }

    void Build(const QByteArray& secretBytes, bool sticky) {
        ASSERT_TRUE(base.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        for (const QString& d : {Secret(), Shared(), Own()})
            ASSERT_TRUE(QDir().mkpath(d));
        ASSERT_EQ(::chmod(QFile::encodeName(Secret()).constData(), 0700), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(Shared()).constData(), sticky ? 01777 : 0777), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(Own()).constData(), 0755), 0);
        WriteFile(Secret() + QStringLiteral("/zorv.dat"), secretBytes, 0600);
        for (int i = 0; i < 26; ++i)
            WriteFile(Secret() + QStringLiteral("/zorv.dat.20200101-000000-%1").arg(i, 3, 10, QChar(u'0')),
                      "root-" + QByteArray::number(i), 0600);
    }
};

// The ways another user can plant a path toward root's secrets. `path` is the data file used,
// `part` what a refusal must name.
enum class Plant { FinalLink, FolderLink, FinalLinkInOwn, FolderLinkInOwn, BackupsLink, BackupsFile, BackupsForeignFolder };

struct PlantedCase {
    Plant plant;
    bool sticky;
    const char* name;
};

inline const PlantedCase kPlantedCases[] = {
    {Plant::FinalLink, true, "final part, sticky folder"},
    {Plant::FinalLink, false, "final part, plain folder"},
    {Plant::FolderLink, true, "folder part, sticky folder"},
    {Plant::FolderLink, false, "folder part, plain folder"},
    {Plant::FinalLinkInOwn, true, "final part in a folder of ours"},
    {Plant::FolderLinkInOwn, true, "folder part in a folder of ours"},
    {Plant::BackupsLink, true, "backups folder as a link"},
    {Plant::BackupsFile, true, "backups folder as a file"},
    {Plant::BackupsForeignFolder, true, "backups folder of another user"},
};

// Plants the case into the scene; gives the data file to use and the part a refusal names.
inline void PlantCase(const PlantedScene& s, const PlantedCase& c, QString& path, QString& part) {
    switch (c.plant) {
    case Plant::FinalLink:
        path = s.Shared() + QStringLiteral("/zorv.dat");
        part = c.sticky ? path : s.Shared();
        Link(s.Secret() + QStringLiteral("/zorv.dat"), path);
        return;
    case Plant::FolderLink:
        path = s.Shared() + QStringLiteral("/d/zorv.dat");
        part = c.sticky ? s.Shared() + QStringLiteral("/d") : s.Shared();
        Link(s.Secret(), s.Shared() + QStringLiteral("/d"));
        return;
    case Plant::FinalLinkInOwn:
        path = part = s.Own() + QStringLiteral("/zorv.dat");
        Link(s.Secret() + QStringLiteral("/zorv.dat"), path);
        return;
    case Plant::FolderLinkInOwn:
        path = s.Own() + QStringLiteral("/d/zorv.dat");
        part = s.Own() + QStringLiteral("/d");
        Link(s.Secret(), part);
        return;
    case Plant::BackupsLink:
    case Plant::BackupsFile:
    case Plant::BackupsForeignFolder:
        break;
    }
    path = s.Own() + QStringLiteral("/zorv.dat");
    part = path + QStringLiteral(".kopie");
    if (c.plant == Plant::BackupsLink) {
        Link(s.Secret(), part);
    } else if (c.plant == Plant::BackupsFile) {
        WriteFile(part, "planted", 0644);
    } else {
        ASSERT_TRUE(QDir().mkdir(part));
        WriteFile(part + QStringLiteral("/zorv.dat.20200101-000000-001"), "theirs", 0644);
        for (const QString& p : {part + QStringLiteral("/zorv.dat.20200101-000000-001"), part})
            ASSERT_EQ(::chown(QFile::encodeName(p).constData(), kOtherUser, kOtherUser), 0);
    }
}

inline bool PlantsBackups(const PlantedCase& c) {
    return c.plant == Plant::BackupsLink || c.plant == Plant::BackupsFile || c.plant == Plant::BackupsForeignFolder;
}

} // namespace zk::test
