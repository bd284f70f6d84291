#include "ReleaseListXml.h"

#include <climits>
#include <cstring>
#include <string>

#include <expat.h>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/stream.h>

namespace {

// Handed to expat as user data. maxDepth is the limit to enforce, not the deepest level seen.
struct DepthCount {
    XML_Parser parser;
    int depth = 0;
    int maxDepth = 0;
    bool tooDeep = false;
};

void XMLCALL DepthStart(void* user, const XML_Char*, const XML_Char**) {
    auto* count = static_cast<DepthCount*>(user);
    if (++count->depth > count->maxDepth) {
        count->tooDeep = true;
        XML_StopParser(count->parser, XML_FALSE);
    }
}

// Expat may still report the end of an empty element after the stop; the verdict survives because
// it is held in tooDeep, not in depth.
void XMLCALL DepthEnd(void* user, const XML_Char*) { --static_cast<DepthCount*>(user)->depth; }

// Any 8-bit encoding expat does not know is read byte for byte: only the markup, which is
// ASCII in all of them, matters for the depth.
int XMLCALL AnyEncoding(void*, const XML_Char*, XML_Encoding* info) {
    for (int i = 0; i < 256; ++i) info->map[i] = i;
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

}  // namespace

bool ReleaseDocumentDepthWithin(const std::string& body, int maxDepth) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) return false;
    DepthCount count;
    count.parser = parser;
    count.maxDepth = maxDepth;
    XML_SetUserData(parser, &count);
    XML_SetElementHandler(parser, DepthStart, DepthEnd);
    XML_SetUnknownEncodingHandler(parser, AnyEncoding, nullptr);
    XML_Parse(parser, body.data(), static_cast<int>(body.size()), XML_TRUE);
    XML_ParserFree(parser);
    return !count.tooDeep;
}

bool ParseReleaseDocument(wxInputStream& stream, const wxString& encoding, int flags,
                          size_t maxBytes, wxXmlDocument& document) {
    std::string body;
    char buffer[16384];
    while (!stream.Eof()) {
        stream.Read(buffer, sizeof buffer);
        const size_t got = stream.LastRead();
        if (got == 0) break;
        if (body.size() + got > maxBytes) return false;
        body.append(buffer, got);
    }
    if (body.find("<!ENTITY") != std::string::npos) return false;
    if (!ReleaseDocumentDepthWithin(body, RELEASE_LIST_MAX_DEPTH)) return false;
    wxMemoryInputStream in(body.data(), body.size());
    wxLogNull quiet;
    return document.Load(in, encoding, flags);
}

wxXmlNode* FirstChildElement(const wxXmlNode* node) {
    wxXmlNode* child = node ? node->GetChildren() : nullptr;
    while (child && child->GetType() != wxXML_ELEMENT_NODE) child = child->GetNext();
    return child;
}

wxXmlNode* NextElement(const wxXmlNode* node) {
    wxXmlNode* next = node ? node->GetNext() : nullptr;
    while (next && next->GetType() != wxXML_ELEMENT_NODE) next = next->GetNext();
    return next;
}

wxString ElementText(const wxXmlNode* node) { return node ? node->GetNodeContent() : wxString(); }

int ParseDecimalInt(const wxString& text) {
    size_t i = 0;
    while (i < text.length() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < text.length() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.length() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i].GetValue() - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int>(value);
}

namespace {
bool IsHostChar(wxUniChar c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}
}  // namespace

bool IsAcceptedDownloadUrl(const wxString& url) {
    for (wxUniChar c : url) {
        if (c <= ' ' || c == 0x7f) return false;
    }
    const wxString lower = url.Lower();
    size_t start;
    if (lower.StartsWith("http://"))
        start = 7;
    else if (lower.StartsWith("https://"))
        start = 8;
    else
        return false;

    size_t end = url.find_first_of("/?#", start);
    if (end == wxString::npos) end = url.length();
    wxString authority = url.substr(start, end - start);
    const size_t at = authority.rfind('@');
    if (at != wxString::npos) authority = authority.substr(at + 1);
    if (authority.empty()) return false;

    wxString host = authority;
    wxString port;
    if (authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == wxString::npos || close < 2) return false;
        for (size_t i = 1; i < close; ++i) {
            const wxUniChar c = authority[i];
            const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
                             (c >= 'A' && c <= 'F') || c == ':' || c == '.';
            if (!hex) return false;
        }
        const wxString rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return false;
            port = rest.substr(1);
            if (port.empty()) return false;
        }
    } else {
        const size_t colon = authority.find(':');
        if (colon != wxString::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
            if (port.empty()) return false;
        }
        if (host.empty()) return false;
        for (wxUniChar c : host) {
            if (!IsHostChar(c)) return false;
        }
    }
    if (port.length() > 5) return false;
    for (wxUniChar c : port) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

void AddDownloadUrl(const wxXmlNode* node, wxArrayString& urls) {
    wxString url = ElementText(node);
    url.Trim(true).Trim(false);
    if (IsAcceptedDownloadUrl(url)) urls.Add(url);
}
