// Fuzz target over a downloaded firmware archive, as a hostile server may serve it. The
// input is either the archive's bytes as they stand (first byte even) or a list of members
// (first byte odd) written into a zip and then damaged: names with "..", absolute names,
// links, duplicates, deep nesting made by repeating a piece of name, a size field that lies
// and a cut through the central directory. After unpacking: nothing exists outside the
// private folder, nothing inside is a link or has other permissions than 0600/0700, a
// refused archive left only itself, and removing the folder leaves nothing.
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <wx/init.h>
#include <wx/log.h>

#include "../support/FirmwareFixtures.h"
#include "DownloadFolder.h"
#include "FuzzFolders.h"
#include "SafeUnzip.h"

namespace {

using fuzzcheck::AbortOnAssert;
using fuzzcheck::CountNames;

std::string g_base;     // the temporary folder the private folders are made in
std::string g_outside;  // a folder next to them that must stay empty

void Check(bool condition, const char* what) { fuzzcheck::CheckOr("unzip fuzz", condition, what); }

// What the walk of the private folder saw.
struct Seen {
    int files = 0;
    bool odd = false;  // a link, another kind of file, or other permissions
};
Seen* g_seen = nullptr;

int Visit(const char*, const struct stat* st, int type, struct FTW* ftw) {
    if (ftw->level == 0) return 0;
    if (type == FTW_F && S_ISREG(st->st_mode)) {
        ++g_seen->files;
        if ((st->st_mode & 07777) != 0600) g_seen->odd = true;
    } else if (type == FTW_D && S_ISDIR(st->st_mode)) {
        if ((st->st_mode & 07777) != 0700) g_seen->odd = true;
    } else {
        g_seen->odd = true;
    }
    return 0;
}

struct Reader {
    const uint8_t* p;
    size_t n;
    uint8_t Byte() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
    std::vector<uint8_t> Bytes(size_t count) {
        count = std::min(count, n);
        std::vector<uint8_t> out(p, p + count);
        p += count;
        n -= count;
        return out;
    }
};

// Members from the bytes, then the written zip damaged as the last bytes say.
std::vector<uint8_t> BuildArchive(Reader in, const std::string& scratch) {
    std::vector<tavori::test::ZipMember> members;
    const int count = 1 + in.Byte() % 8;
    for (int i = 0; i < count && in.n > 0; ++i) {
        const uint8_t flags = in.Byte();
        const std::vector<uint8_t> piece = in.Bytes(in.Byte() % 32);
        // A piece repeated up to 64 times: deep nesting from a few bytes ("a/" x 64).
        const int repeat = (flags & 0x08) ? 1 + in.Byte() % 64 : 1;
        tavori::test::ZipMember m;
        for (int r = 0; r < repeat; ++r) m.name.append(piece.begin(), piece.end());
        if (flags & 0x10) m.name = members.empty() ? m.name : members.back().name;  // duplicate
        m.folder = (flags & 0x01) != 0;
        m.mode = (flags & 0x02) ? 0120777 : (flags & 0x04) ? 04777 : 0644;  // link, setuid
        const size_t size = in.Byte();
        m.bytes = (flags & 0x20) ? std::vector<uint8_t>(size * 1024, 'z') : in.Bytes(size);
        members.push_back(std::move(m));
    }
    std::vector<uint8_t> bytes;
    if (!tavori::test::WriteZip(scratch, members)) return bytes;
    FILE* f = std::fopen(scratch.c_str(), "rb");
    if (!f) return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
    std::fclose(f);
    std::remove(scratch.c_str());
    const uint8_t damage = in.Byte();
    if (bytes.empty()) return bytes;
    if (damage & 0x01) {  // a 32-bit field that lies: a size, an offset, a count
        const size_t at = (size_t(in.Byte()) << 8 | in.Byte()) % bytes.size();
        const uint32_t value = uint32_t(in.Byte()) << 24 | uint32_t(in.Byte()) << 16 |
                               uint32_t(in.Byte()) << 8 | in.Byte();
        for (size_t k = 0; k < 4 && at + k < bytes.size(); ++k)
            bytes[at + k] = uint8_t(value >> (8 * k));
    }
    if (damage & 0x02) {  // cut short, through the central directory or earlier
        const size_t keep = (size_t(in.Byte()) << 8 | in.Byte()) % bytes.size();
        bytes.resize(keep);
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    wxInitialize();
    wxLog::EnableLogging(false);
    wxSetAssertHandler(AbortOnAssert);
    char tmpl[] = "/tmp/tavori-unzip-fuzz-XXXXXX";
    if (!::mkdtemp(tmpl)) std::abort();
    g_base = tmpl;
    g_outside = g_base + "/outside";
    if (::mkdir(g_outside.c_str(), 0700) != 0) std::abort();
    // The private folders are made in the temporary folder: this one.
    ::setenv("TMPDIR", g_base.c_str(), 1);
    std::atexit([] {
        ::rmdir(g_outside.c_str());
        ::rmdir(g_base.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Reader in{data + 1, size - 1};
    const std::vector<uint8_t> archive = (data[0] & 1)
                                             ? BuildArchive(in, g_outside + "/scratch.zip")
                                             : std::vector<uint8_t>(data + 1, data + size);

    PrivateDownloadFolder folder;
    Check(folder.Create(), "folder made");
    const std::string path = folder.Path();
    const int fd = folder.CreateFile("fw.zip");
    Check(fd >= 0, "archive file");
    Check(WriteAllTo(fd, reinterpret_cast<const char*>(archive.data()), archive.size()),
          "archive written");
    ::close(fd);

    UnzipLimits limits;
    limits.maxTotalBytes = 1 << 20;
    limits.maxEntries = 32;
    std::vector<std::string> written;
    const UnzipResult result =
        UnzipInto(wxString::FromUTF8(path + "/fw.zip"), folder, limits, &written);

    Check(CountNames(g_outside) == 0, "nothing lands outside");
    Check(CountNames(g_base) == 2, "only the folder and the outside folder");
    Seen seen;
    g_seen = &seen;
    Check(::nftw(path.c_str(), Visit, 16, FTW_PHYS) == 0, "walk");
    Check(!seen.odd, "only plain files 0600 and folders 0700");
    if (result == UnzipResult::Ok) {
        Check(seen.files == int(written.size()) + 1, "every file made is listed");
        for (const std::string& name : written) {
            struct stat st;
            Check(::lstat((path + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode),
                  "listed file exists");
        }
    } else {
        Check(written.empty(), "a refused archive lists nothing");
        Check(CountNames(path) == 1, "a refused archive leaves only itself");
    }
    Check(folder.Remove(), "removal");
    Check(CountNames(g_base) == 1, "removal leaves nothing");
    return 0;
}
