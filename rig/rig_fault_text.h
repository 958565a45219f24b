#pragma once
// The words of the rig's failures, from the language file.
#include <string>

#include "config/message_table.h"
#include "rig/rig.h"

namespace korval {

inline constexpr int kRigUnknownModelMessage = 128;
inline constexpr int kRigNotOpenedMessage = 129;
inline constexpr int kRigNotAnsweringMessage = 130;
// The short notice of a tune request dropped while the radio does not answer.
inline constexpr int kRigTuneDroppedMessage = 131;

// A monitor-window line is at most this long.
constexpr std::size_t kRigFaultTextMax = 79;

// One line for the monitor window: the failure's message, the model or port, and Hamlib's reason
// after a colon ("The rig does not answer on localhost:4532: Communication timed out").
std::string RigFaultText(const RigFault& fault, const MessageTable& messages);

}  // namespace korval
