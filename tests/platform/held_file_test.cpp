/*
 * Exercises HeldFile, DeleteFileUnlessHeld and ReadFileHead against real files in a fresh
 * temporary directory per test. A file stays held from HeldFile::Create until Close or
 * RemoveAndClose: during that time deletion and a second Create are refused, yet the file can
 * still be read. DeleteFileUnlessHeld and ReadFileHead refuse directories, FIFOs and missing
 * paths. Deletion removes a symlink itself, while ReadFileHead refuses to follow one.
 */
#include "platform/held_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using zk::platform::DeleteFileUnlessHeld;
using zk::platform::HeldFile;
using zk::platform::ReadFileHead;

namespace {

// Each test gets its own QTemporaryDir, which removes itself with the fixture, so tests never see
// each other's files.
class HeldFileTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return FDir.path() + u'/' + QLatin1String(name); }
    // A failed ASSERT here only returns from this helper, so the test goes on and fails at its own
    // later checks.
    static void writeFile(const QString& p, const QByteArray& bytes) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QTemporaryDir FDir;
};

} // namespace

TEST_F(HeldFileTest, HeldFileSurvivesDeleteUntilReleased) {
    const QString p = path("id");
    auto held = HeldFile::Create(p);
    ASSERT_TRUE(held);
    ASSERT_TRUE(held->Write("abc"));
    // Deletion fails while a HeldFile has the path open.
    EXPECT_FALSE(DeleteFileUnlessHeld(p));
    EXPECT_EQ(ReadFileHead(p, 100), QByteArray("abc")); // readable while held
    // Create yields something that tests false when the path is already held.
    EXPECT_FALSE(HeldFile::Create(p)) << "a second holder must be refused";
    held->Close();
    // Close only releases the hold; after it, the file can be deleted.
    EXPECT_TRUE(QFile::exists(p)) << "closing leaves a stale file";
    EXPECT_TRUE(DeleteFileUnlessHeld(p));
    EXPECT_FALSE(QFile::exists(p));
}

TEST_F(HeldFileTest, RewriteReplacesContentAndRemoveDeletes) {
    const QString p = path("id");
    writeFile(p, "old content that is longer");
    auto held = HeldFile::Create(p);
    ASSERT_TRUE(held);
    // Create truncates an existing file: the 26 old bytes are gone before anything is written.
    EXPECT_EQ(ReadFileHead(p, 100), QByteArray()) << "creating truncates";
    ASSERT_TRUE(held->Write("12345"));
    // Each Write replaces the whole content, with no leftover tail: "12345" then "xy" reads back
    // as "xy", not "xy345".
    ASSERT_TRUE(held->Write("xy"));
    EXPECT_EQ(ReadFileHead(p, 100), QByteArray("xy"));
    held->RemoveAndClose();
    EXPECT_FALSE(QFile::exists(p));
}

TEST_F(HeldFileTest, RemoveLeavesAFileThatReplacedOurs) {
    const QString p = path("id");
    auto held = HeldFile::Create(p);
    ASSERT_TRUE(held);
    // The held file is unlinked and a new file put at the same path, so RemoveAndClose must delete
    // only the file it created.
    ASSERT_EQ(::unlink(QFile::encodeName(p).constData()), 0);
    writeFile(p, "someone else's");
    held->RemoveAndClose();
    EXPECT_EQ(ReadFileHead(p, 100), QByteArray("someone else's"));
}

TEST_F(HeldFileTest, DeleteLeavesSpecialFilesAlone) {
    const QString dir = path("adir");
    ASSERT_TRUE(QDir().mkdir(dir));
    EXPECT_FALSE(DeleteFileUnlessHeld(dir));
    EXPECT_TRUE(QFileInfo(dir).isDir());

    const QString fifo = path("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a FIFO for reading would wait for a writer, so refusing it must not open it that
    // way.
    EXPECT_FALSE(DeleteFileUnlessHeld(fifo)); // must not block on the FIFO
    EXPECT_TRUE(QFileInfo::exists(fifo));

    EXPECT_FALSE(DeleteFileUnlessHeld(path("missing")));
}

TEST_F(HeldFileTest, DeleteRemovesALinkNotItsTarget) {
    const QString target = path("target");
    writeFile(target, "x");
    const QString link = path("link");
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
    // The link is removed and its target kept.
    EXPECT_TRUE(DeleteFileUnlessHeld(link));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFile::exists(target));
}

TEST_F(HeldFileTest, ReadHeadReadsRegularFilesOnly) {
    writeFile(path("short"), "abc");
    writeFile(path("long"), QByteArray(1000, 'z'));
    writeFile(path("empty"), {});
    // 267 is the byte limit: a shorter file comes back whole and a 1000-byte file comes back cut
    // to 267. An empty file gives an empty array, not nullopt, which is kept for paths that can't
    // be read.
    EXPECT_EQ(ReadFileHead(path("short"), 267), QByteArray("abc"));
    EXPECT_EQ(ReadFileHead(path("long"), 267), QByteArray(267, 'z'));
    EXPECT_EQ(ReadFileHead(path("empty"), 267), QByteArray());
    EXPECT_EQ(ReadFileHead(path("missing"), 267), std::nullopt);

    ASSERT_TRUE(QDir().mkdir(path("dir")));
    EXPECT_EQ(ReadFileHead(path("dir"), 267), std::nullopt);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    EXPECT_EQ(ReadFileHead(path("fifo"), 267), std::nullopt); // no hang waiting for a writer
    // The relative link points at the regular file "short", yet reading through it is still
    // refused.
    ASSERT_EQ(::symlink("short", QFile::encodeName(path("link")).constData()), 0);
    EXPECT_EQ(ReadFileHead(path("link"), 267), std::nullopt);
}
