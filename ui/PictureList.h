#pragma once
// A list of 16 x 16 pictures for a list control's small images.
#include <cstddef>
#include <initializer_list>
#include <memory>

#include <wx/colour.h>
#include <wx/imaglist.h>
#include <wx/string.h>

// One picture per file under `dir`, in order. A missing or unreadable file gets a blank picture
// of colour `blank`, so the indexes of the others stay in place; every picture is made exactly
// 16 x 16 (the generic image list splits a wider one).
std::unique_ptr<wxImageList> MakePictureList(const wxString& dir, const char* const* files,
                                             size_t count, const wxColour& blank);

inline std::unique_ptr<wxImageList> MakePictureList(const wxString& dir,
                                                    std::initializer_list<const char*> files,
                                                    const wxColour& blank) {
    return MakePictureList(dir, files.begin(), files.size(), blank);
}

template <size_t N>
std::unique_ptr<wxImageList> MakePictureList(const wxString& dir, const char* const (&files)[N],
                                             const wxColour& blank) {
    return MakePictureList(dir, files, N, blank);
}
