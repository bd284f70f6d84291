#pragma once
// Rules of the main device list that need no window: the record behind each row, the server
// type shown for a model, the short cloud name, the firmware status, the sort order and the
// button mnemonics of the key shortcut.
#include <wx/string.h>

#include <cstddef>
#include <functional>

#include "StringArray.h"

constexpr int SERVER_ROW_TEXT = 101;  // up to 100 characters and the terminating zero

// The record behind each list row (the row's item data).
struct SERVER_ROW {
    char name[SERVER_ROW_TEXT];
    char ip[SERVER_ROW_TEXT];
    char cloudName[SERVER_ROW_TEXT];
    char version[SERVER_ROW_TEXT];
    char serverType[SERVER_ROW_TEXT];
    char macText[SERVER_ROW_TEXT];
    char modelName[SERVER_ROW_TEXT];
    char key[SERVER_ROW_TEXT];
    char status[SERVER_ROW_TEXT];
};

// Copies `text` as UTF-8 into a row field, cut to 100 bytes without splitting a character.
void SetRowField(char (&field)[SERVER_ROW_TEXT], const wxString& text);
wxString GetRowField(const char (&field)[SERVER_ROW_TEXT]);

// A device text as the list shows it: UTF-8, else the bytes as Latin-1; null is empty.
wxString FromDeviceText(const char* text);

// Reads one property of the answering device ("MacAddress1", "InternalModel", ...) into
// `buffer`; false when the device has none.
using RowPropertySource = std::function<bool(const char* property, char* buffer, int size)>;

// What one answer makes of its row: the record (status left empty: the list sets it) and
// what the Wake-on-LAN store is fed.
struct BuiltServerRow {
    SERVER_ROW row{};
    wxString key;  // MacAddress1 when the device has it, else the answer's MAC text
    wxString serverType;
    wxString modelName;     // the firmware list's model name; empty without ModelName
    bool feedsWol = false;  // only devices with an InternalModel go to the store
    wxString internalModel;
    tavori::StringArray macs;  // MacAddress1..4 present, upper-cased
};
// `cloudName` is the short cloud name already; `properties` may be empty (no core).
BuiltServerRow BuildServerRow(const wxString& name, const wxString& ip, const wxString& version,
                              const wxString& model, const wxString& mac, const wxString& cloudName,
                              const RowPropertySource& properties);

// List columns.
enum ServerListColumn {
    COL_ICON = 0,
    COL_NAME = 1,
    COL_IP = 2,
    COL_SERVER_TYPE = 3,
    COL_VERSION = 4,
    COL_MAC = 5,
    SORT_BY_STATUS = 6,  // no column; sort key only
};
constexpr int COLUMN_BASE_WIDTHS[6] = {20, 110, 120, 150, 140, 125};
constexpr int COLUMN_BASE_WIDTH_SUM = 665;

// Column factor: (client width - 20) / 665 when that is above 0, else 1.
float ColumnFactorForWidth(int clientWidth);

// Server type of a model text: the class name when the model classifies, else the model;
// then the part before the first dash decides: HR -> "NAS", PD -> "NVR", KLQ -> "KLQ" (case
// ignored), anything else leaves it.
wxString ServerTypeForModel(const wxString& model);

// Model name used for the firmware list: SuffixVariantModels members (case ignored) are cut
// to their base model (first six characters).
wxString FirmwareModelName(const wxString& modelName);

// Host-name suffixes of the cloud service and its test service.
extern const char* const CLOUD_HOST_SUFFIX;
extern const char* const TEST_CLOUD_HOST_SUFFIX;
// Lower-cased host name before the first suffix found at a position of at least 1; else
// `none` (the caller passes the translation of "--").
wxString CloudShortName(const wxString& cloudHost, const wxString& cloudSuffix,
                        const wxString& none);

// Firmware status of a row; the values are the row's image indexes.
enum FirmwareStatus {
    FW_NOT_SUPPORTED = 0,
    FW_UP_TO_DATE = 1,
    FW_CHECK_FAILED = 2,
    FW_UPDATE_AVAILABLE = 3,
};
// listUsable false: the fetch failed. `latest` is "%s (%s)" of the list entry's version and
// build, used only when hasEntry.
FirmwareStatus ComputeFirmwareStatus(bool listUsable, bool hasEntry, const wxString& latest,
                                     const wxString& deviceVersion);
// The untranslated status text ("(Up-to-date)", ...).
const char* FirmwareStatusKey(FirmwareStatus status);

// Sort callback data: column in the low 16 bits, ascending in bit 16.
long MakeSortData(int column, bool ascending);
// strcmp order for texts, numeric order for the IP column, 0 for other columns; null
// records sort last in ascending order.
int CompareServerRows(const SERVER_ROW* a, const SERVER_ROW* b, long sortData);
// Dotted IPv4 text as a number in host order (0 when it is not one).
unsigned long Ipv4Number(const char* text);

// The mnemonic the key shortcut compares: the character after the first '&', else the
// label's first character; 0 for an empty label.
wxChar ButtonMnemonic(const wxString& label);

// The key of a shortcut label such as "Ctrl+O" or its translation "Strg+O": the one
// character after the last '+', in upper case (the key code of a letter key); 0 when the
// label names no single key.
wxChar ShortcutKey(const wxString& label);

// True for an address the browser may be given for a software download.
bool IsWebDownloadUrl(const wxString& url);
