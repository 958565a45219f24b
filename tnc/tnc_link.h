#pragma once
// The link to the TNC: one port, opened once at start-up and closed once at shutdown. The
// devices behind the ports come from a factory that the composition root wires.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "tnc/tnc_device.h"

namespace korval {

constexpr int kFirstPort = 1;
constexpr int kNetworkTncPort = 5;

// Makes the device of a port (1-4 serial, 5 the network TNC); nullptr when there is none.
using TncDeviceFactory = std::function<std::unique_ptr<TncDevice>(int port)>;

class TncLink {
 public:
  explicit TncLink(TncDeviceFactory factory);
  ~TncLink();
  TncLink(const TncLink&) = delete;
  TncLink& operator=(const TncLink&) = delete;

  // Handed to every device as it is made; set it before PortPresent.
  void SetStation(TncStation station) { station_ = std::move(station); }
  bool PortPresent(int port);
  // Does nothing when the link is already open or the port is not present.
  void OpenLink(int port, int speed, int dataBits, char parity, int stopBits, char handshake);
  void CloseLink();
  uint16_t BytesWaiting();
  uint8_t ReadByte();
  std::size_t ReadBytes(uint8_t* out, std::size_t max);
  void SendByte(uint8_t byte);
  bool LastSendOk() const { return lastSendOk_; }
  bool IsOpen() const { return open_ != nullptr; }
  // Open, but the device or the node behind it is not reachable now.
  bool LinkDown() { return open_ != nullptr && open_->LinkDown(); }
  // Received bytes the open device had to drop so far.
  uint64_t ReceivedBytesLost() { return open_ != nullptr ? open_->ReceivedBytesLost() : 0; }
  int Port() const { return port_; }

 private:
  TncDevice* DeviceOf(int port);

  TncDeviceFactory factory_;
  TncStation station_;
  std::array<std::unique_ptr<TncDevice>, kNetworkTncPort + 1> devices_;
  TncDevice* open_ = nullptr;
  int port_ = 0;
  bool lastSendOk_ = true;
};

}  // namespace korval
