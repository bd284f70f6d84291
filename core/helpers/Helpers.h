// All shared helpers at once, for callers that use several.
#pragma once

#include "HelpersBase64.h"
#include "HelpersFolders.h"
#include "HelpersIcmp.h"
#include "HelpersIpAddress.h"
#include "HelpersModel.h"
#include "HelpersPing.h"
#include "HelpersTokenizer.h"
#include "HelpersValidators.h"
#include "HelpersVersion.h"
