#include "DiskQuery.h"

#include <algorithm>

#include "Ravlo_NAS_Dll.h"

int CoreDiskSource::QueryDetails(const wxString& deviceKey, std::vector<uint8_t>& answer) {
    answer.assign(LAST_ANSWER_SIZE, 0);
    int length = 0;
    const int r =
        m_core.GetServerDetail(deviceKey, answer.data(), int(answer.size()), &length, nullptr);
    answer.resize(size_t(std::clamp(length, 0, int(answer.size()))));
    return r;
}

int CoreDiskSource::QueryDiskStatus(const wxString& deviceKey,
                                    int32_t (&status)[DISK_STATUS_ENTRIES]) {
    int32_t result = 0;
    return m_core.GetDiskStatus(deviceKey, &result, status, int(sizeof status), nullptr);
}

bool QueryDiskReady(DiskSource& source, const wxString& deviceKey) {
    int32_t status[DISK_STATUS_ENTRIES];
    std::fill(std::begin(status), std::end(status), 255);
    source.QueryDiskStatus(deviceKey, status);
    return AnyDiskReady(status);
}
