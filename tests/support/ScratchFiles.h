/*
 * Makes one folder under /tmp on construction and hands out paths inside it, either bare or after
 * creating a file, folder or FIFO there. The helpers build on Path(), and Image() passes the
 * result of ImageBytes() to File(). A helper returns its path whether or not the creation worked,
 * so a test notices a failure when it uses the path.
 */
#pragma once
// A private scratch folder for generated files (firmware images, FIFOs, folders, deep paths),
// removed with everything in it when the object goes.
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FirmwareTrailer.h"

namespace tavori::test {

class ScratchFiles {
public:
    ScratchFiles() {
        char tmpl[] = "/tmp/tavori-scratch-XXXXXX";
        // mkdtemp fills in the X's in place, so tmpl has to be a writable array. On failure m_dir
        // stays empty, which tells the destructor to remove nothing.
        if (::mkdtemp(tmpl)) m_dir = tmpl;
    }
    ~ScratchFiles() {
        if (m_dir.empty()) return;
        const std::string cmd = "rm -rf '" + m_dir + "'";
        if (std::system(cmd.c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", m_dir.c_str());
    }
    // One object owns the folder: the destructor of a copy would delete it while the other still
    // uses it.
    ScratchFiles(const ScratchFiles&) = delete;
    ScratchFiles& operator=(const ScratchFiles&) = delete;

    const std::string& Dir() const { return m_dir; }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    std::string File(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const std::string path = Path(name);
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return path;
    }
    // `body` bytes, then a trailer with this magic, model and version (fields zero-padded).
    static std::vector<uint8_t> ImageBytes(const std::string& model,
                                           const std::string& version = "3.5.2",
                                           const std::string& magic = "kelvod", size_t body = 512) {
        std::vector<uint8_t> bytes(body, 0x5C);
        std::vector<uint8_t> t(FIRMWARE_TRAILER_SIZE, 0);
        // The fields lie at bytes 0 to 9, 10 to 25 and 26 to 41 of the trailer. Longer text is
        // cut, and a model of 16 bytes leaves no zero before the version.
        std::memcpy(t.data(), magic.data(), std::min<size_t>(magic.size(), 10));
        std::memcpy(t.data() + 10, model.data(), std::min<size_t>(model.size(), 16));
        std::memcpy(t.data() + 26, version.data(), std::min<size_t>(version.size(), 16));
        bytes.insert(bytes.end(), t.begin(), t.end());
        return bytes;
    }
    std::string Image(const std::string& name, const std::string& model,
                      const std::string& version = "3.5.2") const {
        return File(name, ImageBytes(model, version));
    }
    std::string Folder(const std::string& name) const {
        const std::string path = Path(name);
        ::mkdir(path.c_str(), 0700);
        return path;
    }
    std::string Fifo(const std::string& name) const {
        const std::string path = Path(name);
        ::mkfifo(path.c_str(), 0600);
        return path;
    }
    // A regular file whose whole path is at least `length` bytes (folders of 50 characters).
    std::string DeepFile(size_t length, const std::vector<uint8_t>& bytes) const {
        std::string path = m_dir;
        // With a 26-byte m_dir and length 300, five folders of 51 bytes each bring the path to
        // 281. The file name then gets 300 - 281 - 1 = 18 bytes, 14 letters and ".img".
        while (path.size() + 60 < length) {
            path += "/" + std::string(50, 'd');
            ::mkdir(path.c_str(), 0700);
        }
        const size_t rest = length > path.size() + 1 ? length - path.size() - 1 : 8;
        path += "/" + std::string(rest - 4, 'f') + ".img";
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return path;
    }

private:
    std::string m_dir;
};

}  // namespace tavori::test
