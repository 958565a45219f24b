// Builds one record of the current layout from one record of the old layout.
#pragma once

#include "tools/converter/dxcc_record_layout.h"

namespace korval {

NewDxccRecord ConvertRecord(const OldDxccRecord& old);

}  // namespace korval
