#include "ServerConfigAnswer.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "AnswerReader.h"
#include "InterfaceRecordReader.h"
#include "Packet.h"
#include "WireText.h"

namespace {

// True for an empty text as well, so callers test the length beside it.
bool AllDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Number(const std::string& text, size_t from, size_t count) {
    return std::atoi(text.substr(from, count).c_str());
}

// A decimal text of the device; false for anything else (empty, letters, out of range).
bool DecimalValue(const char* text, int32_t& value) {
    if (!text[0]) return false;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number. The test of *end refuses trailing characters, as in "12a",
    // and value is untouched on failure.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (errno || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    value = int32_t(v);
    return true;
}

// A text tag of exactly `size` characters, else empty.
std::string FixedLengthText(const AnswerReader& reader, uint32_t tag, size_t size) {
    char field[16] = {};
    if (!reader.TagText(tag, field)) return {};
    const std::string text(field);
    return text.size() == size ? text : std::string();
}

}  // namespace

bool IsValidDeviceDate(const std::string& date8) {
    if (date8.size() != 8 || !AllDigits(date8)) return false;
    const int month = Number(date8, 0, 2), day = Number(date8, 2, 2), year = Number(date8, 4, 4);
    // The month must be in range before it indexes kDays below.
    if (year < 1 || month < 1 || month > 12 || day < 1) return false;
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // "02292024" passes because 29 <= 28 + 1, "02292023" fails. 2000 is a leap year, 2100 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool IsValidDeviceTime(const std::string& time6) {
    if (time6.size() != 6 || !AllDigits(time6)) return false;
    return Number(time6, 0, 2) < 24 && Number(time6, 2, 2) < 60 && Number(time6, 4, 2) < 60;
}

NetworkPage ChooseNetworkPage(const ServerConfig& config) {
    // Fewer than two ports decides alone; the interface layout is not consulted then.
    if (config.portCount < 2) return NetworkPage::SinglePort;
    return config.interfaceLayout == 0 ? NetworkPage::MultiPort : NetworkPage::InterfaceRecords;
}

bool ParseServerConfig(const uint8_t* answer, int length, ServerConfig& c) {
    const AnswerReader r(answer, length);
    if (!r.HasHeader()) return false;
    r.TagBytes(32, &c.setUp, 1);
    r.TagText(1, c.deviceName);
    r.TagInt(561, c.myanmarFlag);

    char text[64] = {};
    if (r.TagText(35, text) && c.setUp) {
        int32_t codePage = -1;
        if (DecimalValue(text, codePage)) c.codePage = codePage;
    }
    r.TagText(33, c.timeZoneName);

    // The date alone means midnight; a time without a full date is not used.
    c.dateText = FixedLengthText(r, 3, 8);
    if (!c.dateText.empty()) c.timeText = FixedLengthText(r, 4, 6);
    const bool timeOk = c.timeText.empty() || IsValidDeviceTime(c.timeText);
    c.deviceTimeValid = c.setUp && IsValidDeviceDate(c.dateText) && timeOk;

    char flag[16] = {};
    if (r.TagText(42, flag)) DecimalValue(flag, c.timeServerOn);
    r.TagText(49, c.timeServer);

    int32_t ports = 1;
    if (r.TagInt(70, ports) > 0) {
        c.portCount = std::clamp<int32_t>(ports, 1, CONFIG_MAX_PORTS);
        r.TagInt(71, c.portMode);
    }
    r.TagInt(452, c.dnsMode);
    if (c.portMode != 0) r.TagInt(74, c.trunkLayout);
    r.TagInt(75, c.gatewayValue);

    struct PortTags {
        uint32_t dhcp, address, mask, gateway, value;
    };
    static const PortTags kPorts[CONFIG_PORTS] = {{8, 5, 7, 6, 220},
                                                  {26, 23, 25, 24, 221},
                                                  {180, 150, 170, 160, 222},
                                                  {181, 151, 171, 161, 223}};
    auto readPort = [&](int i) {
        r.TagBytes(kPorts[i].dhcp, &c.portDhcp[i], 1);
        r.TagBytes(kPorts[i].address, c.portAddress[i], 4);
        r.TagBytes(kPorts[i].mask, c.portMask[i], 4);
        r.TagBytes(kPorts[i].gateway, c.portGateway[i], 4);
        r.TagInt(kPorts[i].value, c.portValue[i]);
    };
    readPort(0);
    r.TagBytes(43, c.storedDns1, 4);
    r.TagBytes(44, c.storedDns2, 4);
    if (c.dnsMode != 1) {
        std::memcpy(c.dns1, c.storedDns1, 4);
        std::memcpy(c.dns2, c.storedDns2, 4);
    }
    r.TagInt(400, c.interfaceLayout);
    if (c.interfaceLayout == 1) {
        r.TagInt(INTERFACE_COUNT_TAG, c.interfaceCount);
        c.interfaceCount = std::clamp(c.interfaceCount, 0, MaxInterfaceRecords(length));
        c.interfaces = ReadInterfaceRecords(answer, length, c.interfaceCount, true);
    }
    readPort(1);
    for (int p = 3; p <= CONFIG_PORTS && p <= c.portCount; ++p) readPort(p - 1);
    return true;
}
