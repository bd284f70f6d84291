// Small readers shared by the two release lists' parsers.
#pragma once

#include <cstddef>
#include <string>

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/xml/xml.h>

class wxInputStream;

// Deepest element nesting a release list may have (real lists nest five deep). Deeper
// documents are refused before a tree is built: the tree's nodes are freed recursively.
constexpr int RELEASE_LIST_MAX_DEPTH = 64;

// Whether no element of `body` nests deeper than `maxDepth` (counted while parsing with
// expat, before any tree exists). A document that stops parsing earlier passes: the real
// parse judges it.
bool ReleaseDocumentDepthWithin(const std::string& body, int maxDepth);

// Reads a release-list document from `stream` into `document`. False for a document that
// does not parse, for one larger than `maxBytes`, for one nested deeper than
// RELEASE_LIST_MAX_DEPTH, and for one that declares entities (a list
// never needs them, and nested ones would let a small body expand without bound). The
// parser's log messages are kept quiet: a body that is not XML is an expected answer (an
// error page) and is reported by the result.
bool ParseReleaseDocument(wxInputStream& stream, const wxString& encoding, int flags,
                          size_t maxBytes, wxXmlDocument& document);

// The first child element of `node`, or null (text and comment nodes are passed over).
wxXmlNode* FirstChildElement(const wxXmlNode* node);
// The next sibling element of `node`, or null.
wxXmlNode* NextElement(const wxXmlNode* node);
// The element's text content (its first text or CDATA child); "" when it has none.
wxString ElementText(const wxXmlNode* node);
// A decimal integer from the start of `text` (leading blanks and a sign allowed), clamped to
// the int range; 0 when there is no number.
int ParseDecimalInt(const wxString& text);
// An address from a release list is handed on only when it is an http:// or https:// URL
// with a host: the scheme (any case), a host of letters, digits, '-' and '.' (or a
// bracketed IPv6 literal), an optional numeric port, and no blanks or control characters.
bool IsAcceptedDownloadUrl(const wxString& url);
// Adds the element's text, trimmed, to `urls` when it is an accepted address.
void AddDownloadUrl(const wxXmlNode* node, wxArrayString& urls);
