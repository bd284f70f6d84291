// Classification of model names into the device classes "NAS", "NVR" and "KLQ".
#pragma once

#include <cstddef>

#include <wx/string.h>

// The "No Brand" setting as the core read it from the settings file (0 until then).
// Written once at start-up; ClassifyModel only reads it.
void SetNoBrandSetting(int value);
int GetNoBrandSetting();

// "NAS", "NVR", "KLQ" or null (no class; always when "No Brand" is 0). Case is regarded.
const char* ClassifyModel(const char* model);
const char* ClassifyModel(const wxString& model);

// Replaces the text by its class when it has one. The class is never longer than the prefix
// it replaces, so the buffer always holds it; returns the text.
char* ClassifyModelInPlace(char* model);
wxString& ClassifyModelInPlace(wxString& model);
