#pragma once
// F4 in the DXCC list: the whole table as a paged report, to a file the user names or to the
// printer. A file that cannot be written gives a notice with the reason; whatever was written of
// it is removed, and the list comes back with the table untouched.
#include "ui/dxcc/dxcc_screens.h"

namespace korval {

void DxccReport(DxccScreens& screens);

}  // namespace korval
