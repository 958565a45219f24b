#pragma once
// The real devices behind the TNC ports: COM1-COM4 on the serial devices named by KORVAL_COM1 ...
// KORVAL_COM4 (default /dev/ttyS0 ... /dev/ttyS3), port 5 the network TNC, whose nodes are the
// station's NODE unless KORVAL_TFX (host:port) names one in their place. For trials, the
// keep-alive's times can be shortened: KORVAL_LINK_QUIET_SECONDS (silence before the keep-alive
// line, default 600) and KORVAL_LINK_ANSWER_SECONDS (how long the node then has to answer,
// default 60).
#include <memory>
#include <string>

#include "platform/platform.h"
#include "posix/link/network_tnc.h"
#include "tnc/tnc_device.h"

namespace korval {

// The device path of COM1-COM4 as the environment names it.
std::string SerialDevicePath(int port);

// The network TNC's options with the keep-alive times of the two variables' values (null: unset).
// A value that is not a whole number of seconds from 1 to a day leaves the default.
NetworkTncOptions NetworkTncOptionsFrom(const char* quietSeconds, const char* answerSeconds);

// nullptr for a port outside 1-5.
std::unique_ptr<TncDevice> MakeTncDevice(int port, EventWait& events);

}  // namespace korval
