// Where a downloaded firmware image lives: a private folder (mode 0700) made fresh under the
// system's temporary folder for each download and removed with everything in it when the
// object goes. Files in it are created exclusively and never through a link, so no stale or
// planted file can take the place of the download. While it exists the folder is locked
// (flock), so a later start can tell a live run's folder from one a killed run left.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

class PrivateDownloadFolder {
public:
    PrivateDownloadFolder() = default;
    ~PrivateDownloadFolder() { Remove(); }
    PrivateDownloadFolder(const PrivateDownloadFolder&) = delete;
    PrivateDownloadFolder& operator=(const PrivateDownloadFolder&) = delete;

    // Makes a new folder (an earlier one is removed first). False when none could be made.
    bool Create();
    bool Exists() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    // The folder and everything in it (links are removed, never followed), however deep, with
    // at most three descriptors open. A folder that does not go is kept in a list that each
    // later Create retries (RetryLeftDownloadFolders); false then.
    bool Remove();

    // A new file `name` (one path component) in the folder, open for writing: a descriptor,
    // or -1 when the name is not a plain component or the file exists already.
    int CreateFile(const std::string& name) const;
    // A sub-folder path relative to the folder ("a/b"), made component by component without
    // following links; false when a component exists as something else or is not plain.
    bool CreateFolders(const std::string& relative) const;
    // The same, each component made relative to its open parent: a descriptor of the last
    // folder ("" is the folder itself), or -1. `made` gets the prefixes this call created.
    int OpenFolders(const std::string& relative, std::vector<std::string>* made) const;
    // Removes one file, or one empty folder, given relative to the folder (no links followed
    // in its folders).
    bool RemoveFile(const std::string& relative) const;
    bool RemoveEmptyFolder(const std::string& relative) const;

private:
    std::string m_path;
    int m_lockFd = -1;
};

// Removes the download folders that runs of this program left in the temporary folder when
// they were killed: only this user's own, recognised by their name and mode 0700, and none a
// running instance still holds. Called once at start-up; returns how many went.
int RemoveLeftoverDownloadFolders();
// Retries the folders of this process whose removal failed; returns how many are still left.
size_t RetryLeftDownloadFolders();

// The name a download is stored under: the URL's last path component (query and fragment
// left out); "firmware.img" when that is empty, ".", "..", or holds a separator, a control
// character or a NUL.
std::string SafeDownloadName(const wxString& url);
// True for a name that may be one path component inside the private folder.
bool IsPlainFileName(const std::string& name);
// Writes all `n` bytes to the descriptor of a file made by CreateFile; false on any failure.
bool WriteAllTo(int fd, const char* data, size_t n);
