/*
 * Keeps one device per port, made on first use, and passes bytes to the one that is open. OpenLink
 * checks the port, tidies the settings and sets `open_`; until then, and after CloseLink, reads
 * give 0 and a send counts as refused.
 */
#include "tnc/tnc_link.h"

#include "platform/ascii.h"

namespace korval {

TncLink::TncLink(TncDeviceFactory factory) : factory_(std::move(factory)) {}

TncLink::~TncLink() { CloseLink(); }

TncDevice* TncLink::DeviceOf(int port) {
  if (port < kFirstPort || port > kNetworkTncPort) return nullptr;
  auto& device = devices_[static_cast<std::size_t>(port)];
  // A null from the factory is not remembered: the next call asks again.
  if (!device && factory_) {
    device = factory_(port);
    if (device) device->UseStation(station_);
  }
  return device.get();
}

bool TncLink::PortPresent(int port) {
  TncDevice* device = DeviceOf(port);
  return device != nullptr && device->Present();
}

void TncLink::OpenLink(int port, int speed, int dataBits, char parity, int stopBits, char handshake) {
  // A second open is ignored until CloseLink; failure shows only in `open_` staying null.
  if (open_ != nullptr || !PortPresent(port)) return;
  LineSettings settings;
  settings.speed = speed;
  settings.dataBits = dataBits;
  settings.parity = AsciiUpper(parity);
  settings.stopBits = stopBits == 2 ? 2 : 1;
  const char letter = AsciiUpper(handshake);
  // 'h' becomes 'H'; a letter other than H or S becomes 'K', no handshake.
  settings.handshake = (letter == 'H' || letter == 'S') ? letter : 'K';
  TncDevice* device = DeviceOf(port);
  if (!device->Open(settings)) return;
  open_ = device;
  port_ = port;
  lastSendOk_ = true;
}

void TncLink::CloseLink() {
  if (open_ == nullptr) return;
  open_->Close();
  open_ = nullptr;
}

uint16_t TncLink::BytesWaiting() { return open_ != nullptr ? open_->BytesWaiting() : 0; }

uint8_t TncLink::ReadByte() { return open_ != nullptr ? open_->ReadByte() : 0; }

std::size_t TncLink::ReadBytes(uint8_t* out, std::size_t max) {
  return open_ != nullptr ? open_->ReadBytes(out, max) : 0;
}

void TncLink::SendByte(uint8_t byte) { lastSendOk_ = open_ != nullptr && open_->SendByte(byte); }

}  // namespace korval
