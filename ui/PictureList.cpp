#include "PictureList.h"

#include <wx/bitmap.h>
#include <wx/filefn.h>
#include <wx/image.h>

std::unique_ptr<wxImageList> MakePictureList(const wxString& dir, const char* const* files,
                                             size_t count, const wxColour& blank) {
    auto list = std::make_unique<wxImageList>(16, 16, true, int(count));
    for (size_t i = 0; i < count; ++i) {
        const wxString path = dir + files[i];
        wxImage image;
        if (!wxFileExists(path) || !image.LoadFile(path, wxBITMAP_TYPE_ANY) || !image.IsOk()) {
            image = wxImage(16, 16, true);
            image.SetRGB(wxRect(0, 0, 16, 16), blank.Red(), blank.Green(), blank.Blue());
        }
        if (image.GetWidth() != 16 || image.GetHeight() != 16) image.Rescale(16, 16);
        list->Add(wxBitmap(image));
    }
    return list;
}
