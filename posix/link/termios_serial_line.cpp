/*
 * Drives a terminal device in raw mode through a nonblocking descriptor. Open keeps the attributes
 * and modem bits it finds in saved_, stores the requested settings in settings_ and has Configure
 * apply them. Reopen takes a fresh descriptor and applies the same settings_ without touching
 * saved_, so Close can still put back the earlier state. A negative fd_ means closed, and Read,
 * Write and the modem-line calls test for it first.
 */
#include "posix/link/termios_serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace korval {

struct TermiosSerialLine::Saved {
  termios attributes{};
  int modemBits = 0;
  bool haveModemBits = false;
};

namespace {

// How long a write may wait for room before the byte counts as refused.
constexpr int kWriteWaitMs = 1000;

// B0 marks a speed outside the table, which Configure refuses: 9600 gives B9600, but 57600 gives
// B0 and Open fails.
speed_t SpeedConstant(int speed) {
  switch (speed) {
    case 110: return B110;
    case 150: return B150;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    default: return B0;
  }
}

tcflag_t DataBitsFlag(int bits) {
  switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

int OpenDevice(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting for carrier; O_NOCTTY keeps the device from becoming
  // the controlling terminal.
  return ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

TermiosSerialLine::TermiosSerialLine(std::string devicePath) : path_(std::move(devicePath)) {}

TermiosSerialLine::~TermiosSerialLine() { Close(); }

bool TermiosSerialLine::Present() {
  if (fd_ >= 0) return true;
  const int fd = OpenDevice(path_);
  if (fd < 0) return false;
  const bool terminal = ::isatty(fd) == 1;
  ::close(fd);
  return terminal;
}

bool TermiosSerialLine::Configure() {
  termios t{};
  if (::tcgetattr(fd_, &t) != 0) return false;
  ::cfmakeraw(&t);
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | ISTRIP);
  t.c_iflag |= IGNBRK;
  // CSIZE must be cleared before a CS value is set, as it is a field of several bits. Without
  // HUPCL, closing the descriptor in Reopen does not drop the modem lines.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL);
  t.c_cflag |= DataBitsFlag(settings_.dataBits) | CLOCAL | CREAD;
  // 'U' gives odd parity and 'G' even; any other letter leaves parity off, as cleared above.
  if (settings_.parity == 'U') t.c_cflag |= PARENB | PARODD;
  if (settings_.parity == 'G') t.c_cflag |= PARENB;
  if (settings_.stopBits == 2) t.c_cflag |= CSTOPB;
  // With VMIN at 1, a nonblocking read of an empty line fails with EAGAIN instead of returning 0,
  // which Read takes for a lost device.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  const speed_t speed = SpeedConstant(settings_.speed);
  if (speed == B0) return false;
  ::cfsetispeed(&t, speed);
  ::cfsetospeed(&t, speed);
  if (::tcsetattr(fd_, TCSANOW, &t) != 0) return false;
  int bits = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(fd_, TIOCMBIS, &bits);  // not every device has modem lines (a pty has none)
  return true;
}

bool TermiosSerialLine::Open(const LineSettings& settings) {
  if (fd_ >= 0) return true;
  fd_ = OpenDevice(path_);
  if (fd_ < 0) return false;
  if (::isatty(fd_) != 1) {
    DropDescriptor();
    return false;
  }
  // Taken before Configure changes anything; a second Open without a Close between them keeps this
  // first copy.
  if (!saved_) {
    saved_ = std::make_unique<Saved>();
    ::tcgetattr(fd_, &saved_->attributes);
    saved_->haveModemBits = ::ioctl(fd_, TIOCMGET, &saved_->modemBits) == 0;
  }
  settings_ = settings;
  if (!Configure()) {
    DropDescriptor();
    return false;
  }
  return true;
}

bool TermiosSerialLine::Reopen() {
  DropDescriptor();
  fd_ = OpenDevice(path_);
  if (fd_ < 0) return false;
  if (::isatty(fd_) != 1 || !Configure()) {
    DropDescriptor();
    return false;
  }
  return true;
}

void TermiosSerialLine::DropDescriptor() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void TermiosSerialLine::Close() {
  if (fd_ >= 0 && saved_) {
    ::tcsetattr(fd_, TCSANOW, &saved_->attributes);
    if (saved_->haveModemBits) ::ioctl(fd_, TIOCMSET, &saved_->modemBits);
  }
  saved_.reset();
  DropDescriptor();
}

// Returns the count of bytes read, 0 when nothing came in time or a signal interrupted, and -1
// when the line is closed or lost.
int TermiosSerialLine::Read(uint8_t* buffer, int capacity, int timeoutMs) {
  if (fd_ < 0) return -1;
  pollfd p{fd_, POLLIN, 0};
  const int ready = ::poll(&p, 1, timeoutMs);
  if (ready == 0 || (ready < 0 && errno == EINTR)) return 0;
  if (ready < 0) return -1;
  if ((p.revents & POLLIN) == 0) return -1;  // hang-up or error without data
  const ssize_t got = ::read(fd_, buffer, static_cast<size_t>(capacity));
  if (got > 0) return static_cast<int>(got);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
  return -1;
}

bool TermiosSerialLine::Write(uint8_t byte) {
  while (fd_ >= 0) {
    const ssize_t put = ::write(fd_, &byte, 1);
    if (put == 1) {
      ::tcdrain(fd_);  // one byte in flight at a time: the pause after it starts on an empty line
      return true;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno == EAGAIN) {
      pollfd p{fd_, POLLOUT, 0};
      // A result of 0 means no room came in time, so the byte is refused. A poll broken off by a
      // signal leaves revents at 0, and the write is tried again with a new full wait.
      if (::poll(&p, 1, kWriteWaitMs) == 0) return false;
      if ((p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return false;
      continue;
    }
    return false;
  }
  return false;
}

void TermiosSerialLine::SetRts(bool on) {
  if (fd_ < 0) return;
  int bits = TIOCM_RTS;
  ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits);
}

ModemLines TermiosSerialLine::GetModemLines() {
  if (fd_ < 0) return {};
  int bits = 0;
  // A device without modem-status lines (a pty, some USB adapters) cannot hold us back.
  if (::ioctl(fd_, TIOCMGET, &bits) != 0) return {true, true};
  return {(bits & TIOCM_CTS) != 0, (bits & TIOCM_DSR) != 0};
}

}  // namespace korval
