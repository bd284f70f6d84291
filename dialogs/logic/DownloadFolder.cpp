/*
 * Creates, fills and removes a private temporary folder, and checks the names used in it. Paths
 * are walked one component at a time from an open descriptor, since O_NOFOLLOW guards only the
 * last component of a path. Create must succeed before files or folders can be made; m_path is
 * empty until then and again after Remove, and the other operations test it first. IsPlainFileName
 * is the common rule for path components and for names taken from a URL.
 */
#include "DownloadFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <wx/filename.h>

namespace {

constexpr const char* kFallbackName = "firmware.img";

// Removes everything below the open folder `dirFd` (closed here), never following links.
void EmptyFolder(int dirFd) {
    // On success the stream owns dirFd and closedir closes it; on failure it is still ours to
    // close.
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    // The names are gathered before anything is deleted, because POSIX leaves open what readdir
    // returns for entries removed during the scan.
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    for (const std::string& n : names) {
        // Plain unlinkat removes files and links but not directories. What remains is opened as a
        // real directory, emptied by recursion and then removed. Failures are passed over, so the
        // rest is still tried.
        if (::unlinkat(::dirfd(dir), n.c_str(), 0) == 0) continue;
        const int sub = ::openat(::dirfd(dir), n.c_str(),
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0) EmptyFolder(sub);
        ::unlinkat(::dirfd(dir), n.c_str(), AT_REMOVEDIR);
    }
    ::closedir(dir);
}

// Empty components vanish: "a//b/" gives "a" and "b", and a leading slash is dropped, so the path
// stays relative.
std::vector<std::string> SplitComponents(const std::string& relative) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : relative) {
        if (c == '/') {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

// Opens the folder that holds the last component of `relative`, walking plain components
// without following links; -1 on failure. `last` gets the last component.
int OpenParent(const std::string& root, const std::string& relative, std::string& last) {
    std::vector<std::string> parts = SplitComponents(relative);
    if (parts.empty()) return -1;
    // All components are checked before anything is opened, which keeps ".." from leading out of
    // the root.
    for (const std::string& p : parts)
        if (!IsPlainFileName(p)) return -1;
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // For "a/b/c" this opens the root, then "a", then "b", and returns "b" with `last` set to "c".
    // Each descriptor is closed once the next is tried, so only the returned one stays open, and
    // the caller must close it.
    for (size_t i = 0; fd >= 0 && i + 1 < parts.size(); ++i) {
        const int next = ::openat(fd, parts[i].c_str(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    last = parts.back();
    return fd;
}

}  // namespace

bool PrivateDownloadFolder::Create() {
    // Without this an earlier folder would lose its only record in m_path and stay on disk.
    Remove();
    wxString base = wxFileName::GetTempDir();
    if (base.empty()) base = "/tmp";
    std::string pattern = std::string(base.fn_str()) + "/tavori-firmware-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp writes the final name over the six X characters, so it needs a writable buffer
    // ending in NUL.
    buffer.push_back('\0');
    // mkdtemp makes the folder with mode 0700 and a name nobody could have planted.
    if (!::mkdtemp(buffer.data())) return false;
    m_path = buffer.data();
    ::chmod(m_path.c_str(), 0700);
    return true;
}

void PrivateDownloadFolder::Remove() {
    if (m_path.empty()) return;
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // rmdir works only on an empty folder, so the contents go first. EmptyFolder closes fd.
    if (fd >= 0) EmptyFolder(fd);
    ::rmdir(m_path.c_str());
    // Cleared even if rmdir failed, so a second call does nothing.
    m_path.clear();
}

// The caller owns the returned descriptor. A name such as "a/b" works too if folder "a" exists
// already, for example from CreateFolders.
int PrivateDownloadFolder::CreateFile(const std::string& name) const {
    if (m_path.empty()) return -1;
    std::string last;
    const int dir = OpenParent(m_path, name, last);
    if (dir < 0) return -1;
    const int fd = ::openat(dir, last.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    ::close(dir);
    return fd;
}

bool PrivateDownloadFolder::CreateFolders(const std::string& relative) const {
    if (m_path.empty()) return false;
    const std::vector<std::string> parts = SplitComponents(relative);
    int fd = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    for (const std::string& p : parts) {
        if (fd < 0) return false;
        if (!IsPlainFileName(p)) {
            ::close(fd);
            return false;
        }
        // An existing entry is accepted here for now; the openat that follows fails if it is a
        // link or not a directory. Components made before a failure stay in place.
        if (::mkdirat(fd, p.c_str(), 0700) != 0 && errno != EEXIST) {
            ::close(fd);
            return false;
        }
        const int next = ::openat(fd, p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool PrivateDownloadFolder::RemoveFile(const std::string& relative) const {
    if (m_path.empty()) return false;
    std::string last;
    const int dir = OpenParent(m_path, relative, last);
    if (dir < 0) return false;
    // Flag 0 means a directory is refused, not removed.
    const bool ok = ::unlinkat(dir, last.c_str(), 0) == 0;
    ::close(dir);
    return ok;
}

bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    // The unsigned type matters: as signed chars, UTF-8 bytes from 0x80 up would be negative and
    // count as control characters.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
    return true;
}

bool WriteAllTo(int fd, const char* data, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        // write may take only part of the data, hence the loop. A result of 0 also ends it, since
        // it could otherwise spin for ever; bytes already written stay in the file.
        if (w <= 0) return false;
        data += w;
        n -= size_t(w);
    }
    return true;
}

std::string SafeDownloadName(const wxString& url) {
    std::string text(url.utf8_str());
    // Query and fragment go first, so that a slash inside them can't be taken for the last one in
    // the path: "/fw/a.img?x=/b" gives "a.img".
    const size_t end = text.find_first_of("?#");
    if (end != std::string::npos) text.resize(end);
    const size_t scheme = text.find("://");
    if (scheme != std::string::npos) {
        text.erase(0, scheme + 3);
        const size_t pathStart = text.find('/');
        // A URL with a host but no path becomes empty here and gets the fallback name; otherwise
        // the host would be taken for a file name.
        text = pathStart == std::string::npos ? std::string() : text.substr(pathStart);
    }
    const size_t slash = text.rfind('/');
    const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    return IsPlainFileName(name) ? name : kFallbackName;
}
