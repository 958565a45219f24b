/*
 * Turns one command line into a TncCommand: blanks are cut from both ends, the first character
 * picks the kind, and the trimmed rest is its argument. Nothing is carried out here.
 */
#include "tnc/tnc_command.h"

#include <cctype>

#include "platform/ascii.h"

namespace korval {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

TncCommand ParseTncCommand(std::string_view line) {
  line = Trim(line);
  TncCommand command;
  // Must come before front(), which needs a non-empty view.
  if (line.empty()) return command;
  const char letter = AsciiUpper(line.front());
  // No blank is needed after the letter: "IDL1ABC" gives SetCall with "DL1ABC".
  const std::string_view argument = Trim(line.substr(1));
  switch (letter) {
    case 'C':
      command.kind = TncCommand::Kind::Connect;
      if (!argument.empty()) {
        command.address = ParseNodeAddress(argument);
        // A bare C is also a Connect without address, so unreadable text needs its own kind.
        if (!command.address) {
          command.kind = TncCommand::Kind::BadAddress;
          command.argument = std::string(argument);
        }
      }
      return command;
    case 'D':
      command.kind = TncCommand::Kind::Disconnect;
      return command;
    case 'I':
      command.kind = TncCommand::Kind::SetCall;
      command.argument = std::string(argument);
      return command;
    default:
      command.kind = TncCommand::Kind::Unknown;
      return command;
  }
}

}  // namespace korval
