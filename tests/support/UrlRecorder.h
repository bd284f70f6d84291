// Records the URLs the core hands to the system instead of opening them.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "UrlOpener.h"

class UrlRecorder : public UrlOpener {
public:
    explicit UrlRecorder(bool accept = true) : m_accept(accept) {}
    bool OpenUrl(const wxString& url) override;
    std::vector<std::string> Urls() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_urls;
    bool m_accept;
};
