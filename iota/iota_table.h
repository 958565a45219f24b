#pragma once
// The IOTA award record: one status letter per island reference (the letters of the DXCC table), 1200 in all, laid out
// continent by continent (EU, AF, AN, AS, NA, OC, SA) with a fixed block of numbers each.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "dxcc/dxcc_table.h"

namespace korval {

constexpr int kIotaEntryCount = 1200;
// The index of a reference counts from 1; 0 stands for none.
constexpr int kNoIotaIndex = 0;
constexpr int kFirstIotaIndex = 1;
// Digits of the reference number in a reference text ("EU-005").
constexpr int kIotaNumberDigits = 3;

// Reference numbers reserved for a continent (1 = EU ... 7 = SA); 0 for any other number.
int IotaCapacity(int continent);
// The highest reference number issued for a continent (LASTIOTA; its capacity without the key).
int IotaLimit(const Settings& settings, int continent);
// The continent number of a code ("EU" ... "SA"), 0 when the code is none of them.
int IotaContinentNumber(std::string_view code);
// The continent of an index (1 ... 1200), 0 outside.
int IotaContinentOf(int index);

// The index of reference n of continent c; kNoIotaIndex unless 1 <= n <= IotaCapacity(c).
int IotaIndexOf(int continent, int number);
// "EU-001" ... "SA-100"; empty for an index outside 1 ... 1200.
std::string FormatIotaReference(int index);

// The first index (1 ... 1200) of a file image whose byte is no status letter; kNoIotaIndex
// when every byte is one.
int FirstDamagedIotaIndex(std::string_view bytes);

class IotaTable {
 public:
  IotaTable() { letters_.fill(kNotWorked); }

  // Index 1 ... 1200.
  char IotaStatus(int index) const { return letters_[static_cast<std::size_t>(index) - 1]; }
  void SetIotaStatus(int index, char letter) { letters_[static_cast<std::size_t>(index) - 1] = letter; }
  void Fill(char letter) { letters_.fill(letter); }

  // The file image: byte k - 1 is the letter of index k.
  std::string Bytes() const { return std::string(letters_.data(), letters_.size()); }
  // Takes a file image of exactly 1200 bytes; false (table unchanged) for any other size.
  bool SetBytes(std::string_view bytes);

  // The index of the last reference a spot named; the IOTA screen opens on it.
  int lastIotaIndex = kFirstIotaIndex;

 private:
  std::array<char, kIotaEntryCount> letters_{};
};

}  // namespace korval
