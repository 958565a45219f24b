/*
 * Builds the line from left to right: the message for the fault's kind, then the subject after a
 * blank and the reason after a colon, each left out when empty.
 */
#include "rig/rig_fault_text.h"

namespace korval {

std::string RigFaultText(const RigFault& fault, const MessageTable& messages) {
  int message = kRigNotAnsweringMessage;
  switch (fault.kind) {
    case RigFaultKind::UnknownModel: message = kRigUnknownModelMessage; break;
    case RigFaultKind::NotOpened: message = kRigNotOpenedMessage; break;
    case RigFaultKind::NotAnswering: message = kRigNotAnsweringMessage; break;
  }
  std::string text = messages[message];
  if (!fault.subject.empty()) text += " " + fault.subject;
  if (!fault.reason.empty()) text += ": " + fault.reason;
  // The cut takes the end, so a long reason goes before the message.
  if (text.size() > kRigFaultTextMax) text.resize(kRigFaultTextMax);
  return text;
}

}  // namespace korval
