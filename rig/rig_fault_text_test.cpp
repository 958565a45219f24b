/*
 * Checks the fault line against the built-in English messages, with no language file read: first
 * how message, subject and reason are joined, then the cut to the monitor's width.
 */
#include "rig/rig_fault_text.h"

#include <gtest/gtest.h>

#include "config/language_file.h"

namespace korval {
namespace {

MessageTable BuiltInTexts() {
  MessageTable table;
  for (const AddedMessage& added : kAddedMessages) table.text[added.number] = added.english;
  PrepareMessageTable(table);
  return table;
}

TEST(RigFaultText, MessageSubjectAndHamlibsReason) {
  const MessageTable m = BuiltInTexts();
  // An empty reason leaves no colon at the end.
  EXPECT_EQ(RigFaultText({RigFaultKind::UnknownModel, "99999", ""}, m), "Hamlib does not know the rig model 99999");
  EXPECT_EQ(RigFaultText({RigFaultKind::NotOpened, "/dev/ttyUSB0", "IO error"}, m),
            "The rig could not be opened on /dev/ttyUSB0: IO error");
  EXPECT_EQ(RigFaultText({RigFaultKind::NotAnswering, "localhost:4532", "Communication timed out"}, m),
            "The rig does not answer on localhost:4532: Communication timed out");
}

// The message with its blank takes 31 characters and the port 58, so the line is past 79 before
// the reason is added and the cut falls inside the port.
TEST(RigFaultText, IsCutToOneMonitorLine) {
  const std::string text =
      RigFaultText({RigFaultKind::NotOpened, "/dev/serial/by-id/usb-Silicon_Labs_CP2102_USB_to_UART-if00", "IO error"},
                   BuiltInTexts());
  EXPECT_EQ(text.size(), kRigFaultTextMax);
  EXPECT_EQ(text.substr(0, 31), "The rig could not be opened on ");
}

}  // namespace
}  // namespace korval
