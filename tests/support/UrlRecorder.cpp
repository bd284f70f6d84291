/*
 * Every method takes m_mutex, and Urls returns a copy, so a test may read while another thread
 * still records.
 */
#include "UrlRecorder.h"

bool UrlRecorder::OpenUrl(const wxString& url) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_urls.push_back(std::string(url.utf8_str()));
    return m_accept;
}

std::vector<std::string> UrlRecorder::Urls() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_urls;
}

void UrlRecorder::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_urls.clear();
}
