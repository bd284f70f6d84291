#include "DetailRows.h"

#include <algorithm>
#include <cstdio>

#include "AnswerReader.h"
#include "HelpersIpAddress.h"
#include "HelpersVersion.h"
#include "InterfaceRecordReader.h"
#include "ServerNode.h"
#include "WireText.h"

namespace {

constexpr int kTextField = 260;

// A null std::function tests as false, so without a translator the key itself becomes the text.
std::string Key(const DetailTranslate& tr, const char* key) { return tr ? tr(key) : key; }

// Fills the first "%s" or "%d" of a translated label; the label is never given to printf.
std::string FillFirst(const std::string& format, const std::string& value) {
    // The bound i + 1 < size() keeps format[i + 1] in range and gives no passes for an empty
    // label, where size() - 1 would wrap round. For "LAN %d" and "2" the match is at i = 4, which
    // gives "LAN 2".
    for (size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] == '%' && (format[i + 1] == 's' || format[i + 1] == 'd'))
            return format.substr(0, i) + value + format.substr(i + 2);
    }
    // A translation without a placeholder is shown as it is and the value is dropped.
    return format;
}

bool IsZeroAddress(const uint8_t a[4]) { return !a[0] && !a[1] && !a[2] && !a[3]; }

class RowBuilder {
public:
    RowBuilder(const uint8_t* answer, int length, const DetailTranslate& tr)
        : m_reader(answer, length), m_tr(tr) {}

    std::vector<DetailRow> Build();

private:
    std::string T(const char* key) const { return Key(m_tr, key); }
    void Add(const std::string& label, const std::string& value) {
        m_rows.push_back({label, value});
    }
    void Blank() { m_rows.push_back({}); }
    void Heading(const std::string& label) { Add(label, std::string()); }

    // Tests for a value of at least one byte; what the byte holds doesn't matter, so a flag tag
    // with value 0 is still present.
    bool Present(uint32_t tag) const {
        uint8_t probe = 0;
        return m_reader.TagBytes(tag, &probe, 1) > 0;
    }
    // The device's text of a tag (UTF-8 whatever the device sent); false when absent or empty.
    bool Text(uint32_t tag, std::string& out) const {
        char field[kTextField] = {};
        // On failure `out` is left untouched, so callers that ignore the result must pass in a
        // string that already holds their default.
        if (!m_reader.TagText(tag, field) || !field[0]) return false;
        out = WireTextToString(std::string(field)).utf8_str().data();
        return true;
    }
    bool Int(uint32_t tag, int32_t& value) const {
        // Clears the value before the read, so a default set by the caller is lost even when the
        // tag is absent.
        value = 0;
        return m_reader.TagInt(tag, value) > 0;
    }
    bool Byte(uint32_t tag, uint8_t& value) const { return m_reader.TagBytes(tag, &value, 1) > 0; }
    bool Address(uint32_t tag, uint8_t a[4]) const { return m_reader.TagBytes(tag, a, 4) > 0; }

    std::string Lan(int n) const { return FillFirst(T("LAN %d"), std::to_string(n)); }
    std::string TrunkMacLabel(int n) const { return T("MAC Address") + " (" + Lan(n) + ")"; }
    std::string DhcpText(bool dhcp) const { return T(dhcp ? "Enabled" : "Disabled"); }

    void MacRow(const std::string& label, uint32_t tag) {
        uint8_t mac[6] = {};
        if (m_reader.TagBytes(tag, mac, 6) <= 0) return;
        const std::string text = FormatMacText(mac);
        Add(label, text == "00-00-00-00-00-00" ? "--" : text);
    }
    void DhcpRow(uint32_t tag) {
        uint8_t byte = 0;
        // The per-port tags carry the address mode (1 DHCP, 2 fixed), not a flag.
        if (Byte(tag, byte)) Add(T("DHCP"), DhcpText(byte == ADDRESS_MODE_DHCP));
    }
    void ConnectionRow(uint32_t tag) {
        uint8_t byte = 0;
        if (Byte(tag, byte)) Add(T("Connection Type"), DetailConnectionText(byte, m_tr));
    }
    // Address, mask and gateway; an address of 0.0.0.0 turns all three into "--".
    void AddressRows(uint32_t address, uint32_t mask, uint32_t gateway) {
        uint8_t a[4] = {}, m[4] = {}, g[4] = {};
        bool none = false;
        if (Address(address, a)) {
            none = IsZeroAddress(a);
            Add(T("IP Address"), none ? "--" : FormatIPv4Bytes(a));
        }
        if (Address(mask, m)) Add(T("Subnet Mask"), none ? "--" : FormatIPv4Bytes(m));
        if (Address(gateway, g)) Add(T("Gateway"), none ? "--" : FormatIPv4Bytes(g));
    }
    void PortBlock(uint32_t mac, uint32_t dhcp, uint32_t address, uint32_t mask, uint32_t gateway) {
        MacRow(T("MAC Address"), mac);
        DhcpRow(dhcp);
        AddressRows(address, mask, gateway);
    }
    void PortBlockOf(int p) { PortBlock(187 + p, 177 + p, 147 + p, 167 + p, 157 + p); }

    void NameAndVersion();
    void InterfaceRecordRows();
    void OlderLayoutRows();
    void DnsRows();
    void DriveRows();
    void SerialRows();

    AnswerReader m_reader;
    const DetailTranslate& m_tr;
    std::vector<DetailRow> m_rows;
};

void RowBuilder::NameAndVersion() {
    std::string name;
    Text(TAG_SERVER_NAME, name);
    Add(T("Server Name"), name);
    uint8_t value[PACKET_MAX_PLAIN_VALUE] = {};
    const int n = m_reader.TagBytes(TAG_FIRMWARE_VERSION, value, sizeof value);
    if (n <= 0) return;
    PACKET_HEADER header;
    ReadPacketHeader(m_reader.data(), m_reader.size(), header);
    // The version's text part is the device's bytes: decoded by the wire's rule, as in the
    // main list, so that a byte that is not UTF-8 cannot empty the row.
    std::string version =
        WireTextToString(FormatVersionText(value, n, header.trailer != 1)).utf8_str().data();
    std::string build;
    if (Present(45)) {
        Text(45, build);
        version += "-" + build;
    }
    Add(T("Version"), version);
}

void RowBuilder::InterfaceRecordRows() {
    int32_t count = 0;
    Int(INTERFACE_COUNT_TAG, count);
    for (const NETWORK_INTERFACE& r :
         ReadInterfaceRecords(m_reader.data(), m_reader.size(), count, true)) {
        const int members = std::min<int>(r.memberCount, NETWORK_INTERFACE_MAX_MEMBERS);
        std::string ports;
        for (int i = 0; i < members; ++i)
            ports += (i ? "+" : "") + std::to_string(int(r.members[i]) + 1);
        Add(T("Interface"), members ? FillFirst(T("Ethernet %s"), ports) : std::string());
        Add(T("MAC Address"), FormatMacText(r.mac));
        Add(T("Port Trunking Mode"), DetailRecordModeText(r.memberCount, r.bondMode, m_tr));
        Add(T("DHCP"), DhcpText(r.dhcp != 0));
        const bool none = IsZeroAddress(r.ip);
        Add(T("IP Address"), none ? "--" : FormatIPv4Bytes(r.ip));
        Add(T("Subnet Mask"), none ? "--" : FormatIPv4Bytes(r.mask));
        Add(T("Gateway"), none ? "--" : FormatIPv4Bytes(r.gateway));
        Blank();
    }
}

void RowBuilder::OlderLayoutRows() {
    const bool wan = Present(17);
    int32_t value = 0;
    const bool hasPorts = Int(70, value);
    const int ports = hasPorts ? std::clamp<int32_t>(value, 1, DETAIL_MAX_PORTS) : 1;
    int32_t mode = -1, layout = 0;
    if (hasPorts) {
        Int(71, mode);
        if (mode >= 1) Int(74, layout);
    }
    // 1. configuration
    if (hasPorts && mode >= 0) {
        if (mode == 0) {
            Add(T("Configuration of Network Interfaces"), T("Standalone"));
        } else {
            Add(T("Configuration of Network Interfaces"), DetailTrunkingText(layout, m_tr));
            Add(T("Trunking Mode"), DetailModeText(mode, m_tr));
        }
    }
    // 2. first LAN heading
    if (ports > 1 && (mode == 0 || layout == 1)) {
        Blank();
        Heading(Lan(1));
    }
    // 3. WAN heading
    if (wan) {
        Blank();
        Heading(T("WAN Settings"));
    }
    // 4. port 1 with the ports trunked with it
    MacRow(T("MAC Address"), 12);
    if (mode != 0) {
        if (layout == 3) {
            MacRow(TrunkMacLabel(2), 27);
            for (int p = 3; p <= ports; ++p) MacRow(TrunkMacLabel(p), 187 + p);
        } else if (layout == 0 || layout == 2) {
            MacRow(TrunkMacLabel(2), 27);
        }
    }
    if (wan)
        ConnectionRow(8);
    else
        DhcpRow(8);
    AddressRows(5, 7, 6);
    // 5. LAN port of a WAN device
    if (wan) {
        Blank();
        Heading(T("LAN Settings"));
        MacRow(T("MAC Address"), 27);
        ConnectionRow(26);
        AddressRows(23, 25, 24);
    }
    // 6. further ports
    if (ports >= 2 && mode == 0) {
        Blank();
        Heading(Lan(2));
        PortBlock(27, 26, 23, 25, 24);
        for (int p = 3; p <= ports; ++p) {
            Blank();
            Heading(Lan(p));
            PortBlockOf(p);
        }
    } else if (ports >= 2 && mode != 0 && layout == 2) {
        Blank();
        for (int p = 3; p <= ports; ++p) MacRow(TrunkMacLabel(p), 187 + p);
        DhcpRow(180);
        AddressRows(150, 170, 160);
        Blank();
    } else if (ports >= 2 && mode != 0 && layout == 1) {
        Blank();
        Heading(Lan(2));
        PortBlock(27, 26, 23, 25, 24);
        Blank();
        for (int p = 3; p <= ports; ++p) MacRow(TrunkMacLabel(p), 187 + p);
        DhcpRow(180);
        AddressRows(150, 170, 160);
    } else if (ports >= 3 && mode != 0 && layout == 0) {
        for (int p = 3; p <= ports; ++p) {
            Blank();
            Heading(Lan(p));
            PortBlockOf(p);
        }
    }
    // 7. wireless; every block reads the same tags
    int32_t wlan = 0;
    if (Int(77, wlan) && wlan > 0) {
        const int blocks = std::min<int32_t>(wlan, DETAIL_MAX_WLAN_BLOCKS);
        for (int i = 1; i <= blocks; ++i) {
            Blank();
            Heading(FillFirst(T("WLAN %d"), std::to_string(i)));
            MacRow(T("MAC Address"), 196);
            DhcpRow(186);
            AddressRows(156, 176, 166);
        }
    }
}

void RowBuilder::DnsRows() {
    int32_t mode = 0;
    const bool moved = Int(452, mode) && mode != 0;
    const uint32_t tags[2] = {moved ? 481u : 43u, moved ? 482u : 44u};
    const char* labels[2] = {"Primary DNS Server", "Secondary DNS Server"};
    for (int i = 0; i < 2; ++i) {
        uint8_t a[4] = {};
        if (m_reader.TagBytes(tags[i], a, 4) < 4 || IsZeroAddress(a)) continue;
        Add(T(labels[i]), FormatIPv4Bytes(a));
    }
}

void RowBuilder::DriveRows() {
    static const uint32_t kDriveTags[DETAIL_MAX_DRIVES][2] = {
        {38, 39},   {46, 47},   {58, 59},   {60, 61},   {62, 63},   {64, 65},
        {66, 67},   {68, 69},   {230, 231}, {232, 233}, {234, 235}, {236, 237},
        {238, 239}, {240, 241}, {242, 243}, {244, 245}};
    for (int i = 0; i < DETAIL_MAX_DRIVES; ++i) {
        if (!Present(kDriveTags[i][0])) continue;
        std::string model, size;
        Text(kDriveTags[i][0], model);
        const std::string label = i == 0 ? T("Drive") : T("Drive") + " " + std::to_string(i + 1);
        Add(label, Text(kDriveTags[i][1], size) ? model + " (" + size + ")" : model);
    }
}

void RowBuilder::SerialRows() {
    std::string serial;
    if (!Text(76, serial)) return;
    // The blank row is added only once a serial number is known, so the table doesn't gain an
    // extra one at its end.
    Blank();
    Add(T("Serial Number"), serial);
}

std::vector<DetailRow> RowBuilder::Build() {
    NameAndVersion();
    Blank();
    int32_t layout = 0;
    // A missing or zero tag 400 means the answer uses the older per-port tags.
    if (Int(400, layout) && layout != 0)
        InterfaceRecordRows();
    else
        OlderLayoutRows();
    Blank();
    DnsRows();
    Blank();
    DriveRows();
    SerialRows();
    return m_rows;
}

}  // namespace

std::string DetailModeText(int32_t mode, const DetailTranslate& tr) {
    switch (mode) {
        case 0:
            return Key(tr, "Standalone");
        case 1:
            return Key(tr, "Load Balancing");
        case 2:
        case 11:
            return Key(tr, "Active Backup (Fail Over)");
        case 10:
            return Key(tr, "Balance-rr (Round-Robin)");
        case 12:
            return Key(tr, "Balance XOR");
        case 13:
            return Key(tr, "Broadcast");
        case 14:
            return Key(tr, "IEEE 802.3ad / Link Aggregation");
        case 15:
            return Key(tr, "Balance-tlb (Adaptive Transmit Load Balancing)");
        case 16:
            return Key(tr, "Balance-alb (Adaptive Load Balancing)");
        default:
            return std::to_string(mode);
    }
}

std::string DetailTrunkingText(int32_t layout, const DetailTranslate& tr) {
    switch (layout) {
        case 0:
            return Key(tr, "Trunking: Ethernet 1+2");
        case 1:
            return Key(tr, "Trunking: Ethernet 3+4");
        case 2:
            return Key(tr, "Trunking: Ethernet 1+2, Ethernet 3+4");
        case 3:
            return Key(tr, "Trunking: Ethernet 1+2+3+4");
        default:
            return std::string();
    }
}

std::string DetailConnectionText(int32_t kind, const DetailTranslate& tr) {
    switch (kind) {
        case 1:
            return Key(tr, "DHCP");
        case 2:
            return Key(tr, "Static");
        case 3:
            return "PPPoE";
        case 4:
            return "PPTP";
        default:
            return std::string();
    }
}

// A single member is standalone whatever its mode says. Otherwise only 10 to 16 are named: two
// members with mode 12 give "Balance XOR", with mode 1 they give "--", although DetailModeText
// knows mode 1.
std::string DetailRecordModeText(int members, int mode, const DetailTranslate& tr) {
    if (members == 1) return Key(tr, "Standalone");
    if (mode >= 10 && mode <= 16) return DetailModeText(mode, tr);
    return "--";
}

std::vector<DetailRow> BuildDetailRows(const uint8_t* answer, int length,
                                       const DetailTranslate& translate) {
    // The builder is a temporary that ends with this statement, so its reference to the translator
    // stays valid even for the default argument.
    return RowBuilder(answer, length, translate).Build();
}
