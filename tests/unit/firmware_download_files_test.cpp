// The downloaded image's files: the private folder, the stored name taken from the URL, the
// unpacking of hostile and oversize archives, and the model/version check of the image.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "DownloadFolder.h"
#include "FirmwareDownload.h"
#include "FirmwareFixtures.h"
#include "SafeUnzip.h"

namespace tavori::test {
namespace {

// Runs the download helpers against real temporary folders: deriving a stored name from a URL,
// creating files, unpacking an archive and checking the image that results. Tests built on the
// fixture use two folders, the private one managed by folder_ and an outside one that holds
// archives and link targets. Counting the entries in each shows whether output escaped or was left
// behind. Exists does not follow links, so even a link with no target counts as present.
bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string DeepName(int depth) {
    std::string name;
    for (int i = 0; i < depth; ++i) name += "a/";
    return name + "f";
}

// The lowest descriptor number not in use: a limit of it makes the next open fail.
rlim_t LowestFreeDescriptor() {
    const int fd = ::dup(0);
    ::close(fd);
    return rlim_t(fd);
}

// Lowers the open-descriptor limit for the scope.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t soft) {
        ::getrlimit(RLIMIT_NOFILE, &m_old);
        rlimit lim = m_old;
        lim.rlim_cur = soft;
        ::setrlimit(RLIMIT_NOFILE, &lim);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_old); }

private:
    rlimit m_old{};
};

// Counts one level only, with links and subfolders as one entry each. A folder that cannot be
// opened also gives 0.
int CountEntries(const std::string& dir) {
    int n = 0;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++n;
        ::closedir(d);
    }
    return n;
}

// An outside folder next to the private one, to see that nothing lands there.
class DownloadFiles : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tavori-outside-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_outside = tmpl;
        ASSERT_TRUE(m_folder.Create());
    }
    void TearDown() override {
        m_folder.Remove();
        std::string cmd = "rm -rf '" + m_outside + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string Archive(const std::vector<ZipMember>& members) {
        const std::string path = m_outside + "/a.zip";
        ::unlink(path.c_str());
        EXPECT_TRUE(WriteZip(path, members));
        return path;
    }
    PrivateDownloadFolder m_folder;
    std::string m_outside;
};

TEST_F(DownloadFiles, PrivateFolderIsOwnerOnlyAndGoesWithEverythingInIt) {
    struct stat st;
    ASSERT_EQ(::lstat(m_folder.Path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const std::string path = m_folder.Path();
    ASSERT_TRUE(m_folder.CreateFolders("x/y"));
    const int fd = m_folder.CreateFile("x/y/file");
    ASSERT_GE(fd, 0);
    ::close(fd);
    // A link inside points outside: removing the folder removes the link, not its target.
    const std::string target = m_outside + "/keep";
    ASSERT_TRUE(WriteBytes(target, {1, 2, 3}));
    ASSERT_EQ(::symlink(m_outside.c_str(), (path + "/link").c_str()), 0);
    m_folder.Remove();
    EXPECT_FALSE(Exists(path));
    EXPECT_TRUE(Exists(target));
}

TEST_F(DownloadFiles, FilesAreCreatedExclusivelyAndNeverThroughALink) {
    const int first = m_folder.CreateFile("fw.img");
    ASSERT_GE(first, 0);
    ::close(first);
    EXPECT_LT(m_folder.CreateFile("fw.img"), 0);  // an existing (planted) file is not reused
    ASSERT_EQ(::symlink((m_outside + "/planted").c_str(), (m_folder.Path() + "/l.img").c_str()), 0);
    EXPECT_LT(m_folder.CreateFile("l.img"), 0);
    EXPECT_FALSE(Exists(m_outside + "/planted"));
    ASSERT_EQ(::symlink(m_outside.c_str(), (m_folder.Path() + "/dir").c_str()), 0);
    EXPECT_LT(m_folder.CreateFile("dir/x"), 0);
    EXPECT_FALSE(m_folder.CreateFolders("dir/sub"));
    EXPECT_LT(m_folder.CreateFile("../escape"), 0);
    EXPECT_EQ(CountEntries(m_outside), 0);
}

TEST(DownloadName, LastPathComponentOrAFixedName) {
    // Query and fragment are cut off before the last component is taken, so "fw.img?x=1#top"
    // becomes "fw.img". An empty component, a dot name or one with a backslash gives way to the
    // fixed name.
    struct Case {
        const char* url;
        const char* name;
    } cases[] = {
        {"http://h/images/FW_1.zip", "FW_1.zip"},
        {"Http://h:8080/a/b/fw.img?x=1#top", "fw.img"},
        {"http://h/", "firmware.img"},
        {"http://h", "firmware.img"},
        {"http://h/a/..", "firmware.img"},
        {"http://h/a/.", "firmware.img"},
        {"http://h/a\\b.img", "firmware.img"},
        {"http://h/%2e%2e", "%2e%2e"},  // not decoded: a plain, harmless name
    };
    for (const Case& c : cases) EXPECT_EQ(SafeDownloadName(c.url), c.name) << c.url;
}

TEST(DownloadName, SchemesAndPercent) {
    EXPECT_TRUE(IsDownloadScheme("Http://h/x"));
    EXPECT_TRUE(IsDownloadScheme("HTTPS://h/x"));
    EXPECT_FALSE(IsDownloadScheme("ftp://h/x"));
    EXPECT_FALSE(IsDownloadScheme("file:///etc/passwd"));
    // An unknown total of 0 gives 0 and avoids a division by zero; receiving more than the total
    // is capped at 100.
    EXPECT_EQ(DownloadPercent(5, 0), 0u);
    EXPECT_EQ(DownloadPercent(50, 200), 25u);
    EXPECT_EQ(DownloadPercent(300, 200), 100u);
    // 64-bit sizes: no wrap in received x 100.
    EXPECT_EQ(DownloadPercent(3000000000ull, 6000000000ull), 50u);
    // The exact share lies just under 100 and is rounded down to 99, so 100 is not shown while a
    // byte is still due. Multiplying by 100 in 64 bits would overflow here.
    EXPECT_EQ(DownloadPercent(UINT64_MAX - 1, UINT64_MAX), 99u);
}

TEST_F(DownloadFiles, ZipWithTheImageIsUnpackedIntoTheFolder) {
    const auto image = FirmwareImageBytes(5000, "HR-219", "3.6.0");
    const std::string zip = m_folder.Path() + "/FW_1.zip";
    ASSERT_TRUE(WriteZip(zip, {{"FW_1.img", image, false, 0777},
                               {"notes/", {}, true, 0777},
                               {"notes/readme.txt", {'h', 'i'}, false, 04755}}));
    UnzipResult why = UnzipResult::CannotOpen;
    const wxString path = PrepareDownloadedImage(m_folder, "FW_1.zip", UnzipLimits(), &why);
    EXPECT_EQ(why, UnzipResult::Ok);
    EXPECT_EQ(path, wxString::FromUTF8(m_folder.Path() + "/FW_1.img"));
    struct stat st;
    ASSERT_EQ(::stat(path.fn_str(), &st), 0);
    EXPECT_EQ(uint64_t(st.st_size), image.size());
    EXPECT_EQ(st.st_mode & 07777, 0600u);  // stored permissions ignored
    ASSERT_EQ(::stat((m_folder.Path() + "/notes/readme.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat((m_folder.Path() + "/notes").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    wxString model, version;
    EXPECT_EQ(VerifyDownloadedImage(path, "HR-219", "3.6.0", &model, &version), 0);
    EXPECT_EQ(model, "HR-219");
    EXPECT_EQ(version, "3.6.0");
    EXPECT_EQ(VerifyDownloadedImage(path, "HR-219", "3.6.1", nullptr, nullptr),
              DOWNLOADED_IMAGE_OTHER_VERSION);
    EXPECT_EQ(VerifyDownloadedImage(path, "HR-419", "3.6.0", nullptr, nullptr),
              FIRMWARE_IMAGE_OTHER_MODEL);
    // An image that is not a zip is used as it is.
    EXPECT_EQ(PrepareDownloadedImage(m_folder, "FW_1.img", UnzipLimits()), path);
}

TEST_F(DownloadFiles, HostileOrOversizeArchivesAreRefusedWithNothingLeft) {
    const std::vector<uint8_t> small{'x'};
    struct Case {
        const char* what;
        std::vector<ZipMember> members;
        UnzipLimits limits;
        UnzipResult expected;
    } cases[] = {
        {"parent", {{"ok.txt", small}, {"../evil.img", small}}, {}, UnzipResult::BadEntryName},
        {"nested parent", {{"a/../../evil", small}}, {}, UnzipResult::BadEntryName},
        {"absolute", {{"/tmp/evil", small}, {"..", small}}, {}, UnzipResult::BadEntryName},
        {"backslash", {{"..\\evil", small}}, {}, UnzipResult::BadEntryName},
        {"duplicate", {{"same", small}, {"same", small}}, {}, UnzipResult::WriteFailed},
        {"total",
         {{"a", std::vector<uint8_t>(3000, 1)}, {"b", std::vector<uint8_t>(3000, 2)}},
         {5000, 256},
         UnzipResult::TooLarge},
        {"entries",
         {{"a", small}, {"b", small}, {"c", small}},
         {1u << 20, 2},
         UnzipResult::TooManyEntries},
        {"too deep", {{"ok/f", small}, {DeepName(16), small}}, {}, UnzipResult::BadEntryName},
        {"name too long",
         {{std::string(200, 'n') + "/" + std::string(900, 'm'), small}},
         {},
         UnzipResult::BadEntryName},
        {"file then folder of its name",
         {{"d", small}, {"d/x", small}},
         {},
         UnzipResult::WriteFailed},
    };
    for (const Case& c : cases) {
        const std::string zip = Archive(c.members);
        std::vector<std::string> written{"sentinel"};
        EXPECT_EQ(UnzipInto(wxString::FromUTF8(zip), m_folder, c.limits, &written), c.expected)
            << c.what;
        EXPECT_TRUE(written.empty()) << c.what;
        EXPECT_EQ(CountEntries(m_folder.Path()), 0) << c.what;  // partial output removed
        EXPECT_EQ(CountEntries(m_outside), 1) << c.what;        // only the archive itself
        EXPECT_FALSE(Exists("/tmp/evil")) << c.what;
    }
    EXPECT_EQ(UnzipInto(wxString::FromUTF8(m_outside + "/none.zip"), m_folder, {}),
              UnzipResult::CannotOpen);
    ASSERT_TRUE(WriteBytes(m_outside + "/junk.zip", std::vector<uint8_t>(100, 'j')));
    EXPECT_NE(UnzipInto(wxString::FromUTF8(m_outside + "/junk.zip"), m_folder, {}),
              UnzipResult::Ok);
}

TEST_F(DownloadFiles, DepthAtTheLimitUnpacksAndACancelledUnpackLeavesNothing) {
    const std::string deepest = DeepName(15);  // 16 components with the file
    const std::string zip = m_folder.Path() + "/deep.zip";
    ASSERT_TRUE(WriteZip(zip, {{deepest, {'x'}}, {"b/lnk", {'/', 'e', 't', 'c'}, false, 0120777}}));
    std::vector<std::string> written;
    EXPECT_EQ(UnzipInto(wxString::FromUTF8(zip), m_folder, {}, &written), UnzipResult::Ok);
    EXPECT_EQ(written, (std::vector<std::string>{deepest, "b/lnk"}));
    EXPECT_TRUE(Exists(m_folder.Path() + "/" + deepest));
    struct stat st;  // a stored link is never made as one
    ASSERT_EQ(::lstat((m_folder.Path() + "/b/lnk").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));

    ASSERT_TRUE(m_folder.Create());
    const std::string again = m_folder.Path() + "/deep.zip";
    ASSERT_TRUE(WriteZip(again, {{deepest, {'x'}}}));
    const std::atomic<bool> cancel{true};
    UnzipResult why = UnzipResult::Ok;
    EXPECT_TRUE(PrepareDownloadedImage(m_folder, "deep.zip", {}, &why, &cancel).empty());
    EXPECT_EQ(why, UnzipResult::Cancelled);
    EXPECT_EQ(CountEntries(m_folder.Path()), 1);  // the archive only
}

// A tree deeper than the descriptor limit (the limits lifted) goes, with few descriptors.
TEST_F(DownloadFiles, RemovalOfADeepTreeNeedsNoDescriptorPerLevel) {
    const std::string zip = m_folder.Path() + "/deep.zip";
    ASSERT_TRUE(WriteZip(zip, {{DeepName(2000), {'x'}}}));
    UnzipLimits lifted;
    lifted.maxDepth = 2001;
    lifted.maxNameBytes = 4010;
    ASSERT_EQ(UnzipInto(wxString::FromUTF8(zip), m_folder, lifted), UnzipResult::Ok);
    const std::string path = m_folder.Path();
    {
        DescriptorLimit limit(LowestFreeDescriptor() + 8);
        EXPECT_TRUE(m_folder.Remove());
    }
    EXPECT_FALSE(Exists(path));
}

TEST_F(DownloadFiles, AFolderThatFailedToGoIsRetried) {
    ASSERT_TRUE(m_folder.CreateFolders("x/y"));
    const std::string path = m_folder.Path();
    {
        DescriptorLimit limit(LowestFreeDescriptor());
        EXPECT_FALSE(m_folder.Remove());
    }
    EXPECT_TRUE(Exists(path + "/x/y"));
    EXPECT_EQ(RetryLeftDownloadFolders(), 0u);
    EXPECT_FALSE(Exists(path));
}

// Folders a killed run left are removed at the next start; nothing else in the temporary
// folder is touched.
TEST_F(DownloadFiles, LeftoverFoldersOfKilledRunsGoAtStartUp) {
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string saved = oldTmp ? oldTmp : "";
    const std::string tmp = m_outside + "/tmp";
    ASSERT_EQ(::mkdir(tmp.c_str(), 0755), 0);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    auto make = [&](const std::string& name, mode_t mode) {
        const std::string p = tmp + "/" + name;
        EXPECT_EQ(::mkdir(p.c_str(), 0700), 0) << name;
        EXPECT_EQ(::chmod(p.c_str(), mode), 0) << name;
        return p;
    };
    const std::string left = make("tavori-firmware-Ab12Cd", 0700);
    ASSERT_EQ(::mkdir((left + "/a").c_str(), 0700), 0);
    ASSERT_TRUE(WriteBytes(left + "/a/FW_1.img", {1}));
    ASSERT_EQ(::symlink(m_outside.c_str(), (left + "/a/out").c_str()), 0);
    const std::string otherMode = make("tavori-firmware-Ef34Gh", 0755);
    const std::string otherUser = make("tavori-firmware-Ij56Kl", 0700);
    ASSERT_EQ(::chown(otherUser.c_str(), 4242, 4242), 0);
    const std::string otherName = make("tavori-firmware-toolong", 0700);
    const std::string linkTarget = make("target", 0700);
    ASSERT_EQ(::symlink(linkTarget.c_str(), (tmp + "/tavori-firmware-Mn78Op").c_str()), 0);
    ASSERT_TRUE(WriteBytes(m_outside + "/keep", {1}));
    PrivateDownloadFolder live;  // a running instance's folder
    ASSERT_TRUE(live.Create());

    EXPECT_EQ(RemoveLeftoverDownloadFolders(), 1);
    EXPECT_FALSE(Exists(left));
    for (const std::string& kept : {otherMode, otherUser, otherName, linkTarget, live.Path(),
                                    tmp + "/tavori-firmware-Mn78Op", m_outside + "/keep"})
        EXPECT_TRUE(Exists(kept)) << kept;
    live.Remove();
    if (oldTmp)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

TEST(ZipEntryNames, Normalised) {
    std::string rel;
    // Empty and "." components disappear and a leading slash is dropped, which makes the name
    // relative. A ".." is refused even where "a/../b" would stay inside, and so are a name with
    // nothing left and one with a control character.
    EXPECT_TRUE(NormalizeEntryName("./a//b", rel));
    EXPECT_EQ(rel, "a/b");
    EXPECT_TRUE(NormalizeEntryName("/abs/x", rel));
    EXPECT_EQ(rel, "abs/x");
    EXPECT_FALSE(NormalizeEntryName("a/../b", rel));
    EXPECT_FALSE(NormalizeEntryName("./", rel));
    EXPECT_FALSE(NormalizeEntryName(std::string("a\x01", 2), rel));
}

}  // namespace
}  // namespace tavori::test
