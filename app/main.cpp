// Process entry: hands control to the toolkit, which creates CGeneralTavoriApp.
#include "GeneralTavoriApp.h"

wxIMPLEMENT_APP(CGeneralTavoriApp);
