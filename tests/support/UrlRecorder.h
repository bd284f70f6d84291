// Records the URLs the core hands to the system instead of opening them.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "UrlOpener.h"

class UrlRecorder : public UrlOpener {
public:
    explicit UrlRecorder(bool accept = true) : accept_(accept) {}
    bool OpenUrl(const wxString& url) override;
    std::vector<std::string> Urls() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> urls_;
    bool accept_;
};
