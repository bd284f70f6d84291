#include "DownloadFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <wx/filename.h>

namespace {

constexpr const char* kFallbackName = "firmware.img";

constexpr const char* kFolderPrefix = "tavori-firmware-";
constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::mutex g_leftLock;
std::vector<std::string> g_left;  // folders of this process that failed to go

bool ReadNames(int dirFd, std::vector<std::string>& names) {
    const int copy = ::dup(dirFd);
    if (copy < 0) return false;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return false;
    }
    ::rewinddir(dir);
    while (dirent* e = ::readdir(dir)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(dir);
    return true;
}

// Removes everything below the open folder `dirFd` (closed here), never following links and
// however deep: the walk holds one folder open and climbs back through "..", checking that
// it arrives where it came from, so only the names along the path are kept. False when
// something stayed.
bool EmptyTree(int dirFd) {
    struct Level {
        dev_t dev;
        ino_t ino;
        std::vector<std::string> names;
        size_t next = 0;
    };
    std::vector<Level> path;
    auto enter = [&](int fd) {
        struct stat st;
        Level level;
        if (::fstat(fd, &st) != 0 || !ReadNames(fd, level.names)) return false;
        level.dev = st.st_dev;
        level.ino = st.st_ino;
        path.push_back(std::move(level));
        return true;
    };
    int fd = dirFd;
    if (!enter(fd)) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    while (!path.empty()) {
        Level& here = path.back();
        if (here.next < here.names.size()) {
            const char* name = here.names[here.next++].c_str();
            if (::unlinkat(fd, name, 0) == 0 || errno == ENOENT) continue;
            if (::unlinkat(fd, name, AT_REMOVEDIR) == 0 || errno == ENOENT) continue;
            const int sub = ::openat(fd, name, kDirFlags);
            if (sub < 0) {
                ok = false;
                continue;
            }
            if (!enter(sub)) {
                ::close(sub);
                ok = false;
                continue;
            }
            ::close(fd);
            fd = sub;
            continue;
        }
        if (path.size() == 1) break;
        path.pop_back();
        const int up = ::openat(fd, "..", kDirFlags);
        struct stat st;
        if (up < 0 || ::fstat(up, &st) != 0 || st.st_dev != path.back().dev ||
            st.st_ino != path.back().ino) {
            // Moved away under the walk: stop rather than wander outside.
            if (up >= 0) ::close(up);
            ::close(fd);
            return false;
        }
        ::close(fd);
        fd = up;
        const Level& parent = path.back();
        if (::unlinkat(fd, parent.names[parent.next - 1].c_str(), AT_REMOVEDIR) != 0 &&
            errno != ENOENT)
            ok = false;
    }
    ::close(fd);
    return ok;
}

// Removes the folder `path` with everything in it; true when it is gone.
bool RemoveTree(const std::string& path) {
    const int fd = ::open(path.c_str(), kDirFlags);
    if (fd < 0) return errno == ENOENT;
    EmptyTree(fd);
    return ::rmdir(path.c_str()) == 0 || errno == ENOENT;
}

void RememberLeft(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_leftLock);
    g_left.push_back(path);
}

std::string TempBase() {
    wxString base = wxFileName::GetTempDir();
    if (base.empty()) base = "/tmp";
    return std::string(base.fn_str());
}

// A name mkdtemp made from kFolderPrefix: the prefix and six letters or digits.
bool IsDownloadFolderName(const std::string& name) {
    const size_t n = std::strlen(kFolderPrefix);
    if (name.size() != n + 6 || name.compare(0, n, kFolderPrefix) != 0) return false;
    for (size_t i = n; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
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
    for (const std::string& p : parts)
        if (!IsPlainFileName(p)) return -1;
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    for (size_t i = 0; fd >= 0 && i + 1 < parts.size(); ++i) {
        const int next =
            ::openat(fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    last = parts.back();
    return fd;
}

}  // namespace

bool PrivateDownloadFolder::Create() {
    Remove();
    RetryLeftDownloadFolders();
    std::string pattern = TempBase() + "/" + kFolderPrefix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp makes the folder with mode 0700 and a name nobody could have planted.
    if (!::mkdtemp(buffer.data())) return false;
    m_path = buffer.data();
    ::chmod(m_path.c_str(), 0700);
    // Held until the folder goes: the start-up sweep leaves a locked folder alone.
    m_lockFd = ::open(m_path.c_str(), kDirFlags);
    if (m_lockFd >= 0) ::flock(m_lockFd, LOCK_EX | LOCK_NB);
    return true;
}

bool PrivateDownloadFolder::Remove() {
    if (m_path.empty()) return true;
    const bool gone = RemoveTree(m_path);
    if (!gone) RememberLeft(m_path);
    if (m_lockFd >= 0) ::close(m_lockFd);
    m_lockFd = -1;
    m_path.clear();
    return gone;
}

int PrivateDownloadFolder::CreateFile(const std::string& name) const {
    if (m_path.empty()) return -1;
    std::string last;
    const int dir = OpenParent(m_path, name, last);
    if (dir < 0) return -1;
    const int fd =
        ::openat(dir, last.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    ::close(dir);
    return fd;
}

bool PrivateDownloadFolder::CreateFolders(const std::string& relative) const {
    const int fd = OpenFolders(relative, nullptr);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

int PrivateDownloadFolder::OpenFolders(const std::string& relative,
                                       std::vector<std::string>* made) const {
    if (m_path.empty()) return -1;
    int fd = ::open(m_path.c_str(), kDirFlags);
    std::string prefix;
    size_t start = 0;
    while (fd >= 0 && start < relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        const std::string part = relative.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        if (!IsPlainFileName(part)) {
            ::close(fd);
            return -1;
        }
        if (!prefix.empty()) prefix += '/';
        prefix += part;
        if (::mkdirat(fd, part.c_str(), 0700) == 0) {
            if (made) made->push_back(prefix);
        } else if (errno != EEXIST) {
            ::close(fd);
            return -1;
        }
        const int next = ::openat(fd, part.c_str(), kDirFlags);
        ::close(fd);
        fd = next;
    }
    return fd;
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

bool PrivateDownloadFolder::RemoveEmptyFolder(const std::string& relative) const {
    if (m_path.empty()) return false;
    std::string last;
    const int dir = OpenParent(m_path, relative, last);
    if (dir < 0) return false;
    const bool ok = ::unlinkat(dir, last.c_str(), AT_REMOVEDIR) == 0;
    ::close(dir);
    return ok;
}

size_t RetryLeftDownloadFolders() {
    std::lock_guard<std::mutex> lock(g_leftLock);
    std::vector<std::string> still;
    for (const std::string& path : g_left)
        if (!RemoveTree(path)) still.push_back(path);
    g_left.swap(still);
    return g_left.size();
}

int RemoveLeftoverDownloadFolders() {
    const int base = ::open(TempBase().c_str(), kDirFlags);
    if (base < 0) return 0;
    std::vector<std::string> names;
    ReadNames(base, names);
    int removed = 0;
    for (const std::string& name : names) {
        if (!IsDownloadFolderName(name)) continue;
        struct stat st;
        if (::fstatat(base, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid() || (st.st_mode & 07777) != 0700)
            continue;
        const int fd = ::openat(base, name.c_str(), kDirFlags);
        if (fd < 0) continue;
        struct stat opened;
        // The same folder that was checked, and no running instance holds it.
        if (::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino ||
            ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        const int walk = ::dup(fd);
        if (walk >= 0) EmptyTree(walk);
        if (::unlinkat(base, name.c_str(), AT_REMOVEDIR) == 0) ++removed;
        ::close(fd);
    }
    ::close(base);
    return removed;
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
