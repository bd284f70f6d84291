/*
 * Keeps each URL as UTF-8 and returns the preset answer; one mutex guards the list, and readers
 * get copies.
 */
#include "UrlRecorder.h"

bool UrlRecorder::OpenUrl(const wxString& url)
{
    std::lock_guard<std::mutex> lock(mutex_);
    urls_.push_back(std::string(url.utf8_str()));
    return accept_;
}

std::vector<std::string> UrlRecorder::Urls() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return urls_;
}

void UrlRecorder::Clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    urls_.clear();
}
