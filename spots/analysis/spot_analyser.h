#pragma once
// The analysis of every spot against the band plan, the operator's filters, the watch lists, the
// country prefixes and the DXCC and IOTA records.
#include "config/settings.h"
#include "country/country_index.h"
#include "dxcc/dxcc_table.h"
#include "iota/iota_table.h"
#include "spots/analysis/alarm_texts.h"
#include "spots/analysis/call_filter.h"
#include "spots/analysis/watch_lists.h"
#include "spots/spot_analysis.h"

namespace korval {

class SpotAnalyser final : public SpotAnalysis {
 public:
  // Everything is read as it stands at each spot (the records change in the editors, ALARMLEVEL
  // and SOUND while running); the IOTA table also receives LastIotaIndex.
  SpotAnalyser(const Settings& settings, const CountryIndex& countries, const DxccTable& dxcc, IotaTable& iota,
               SeekList seekList, LinkList linkList);

  BandModeVerdict AnalyseBandAndMode(const ClusterLine& line, DxSpot& spot) override;
  void AnalysePrefixAndStatus(DxSpot& spot) override;
  void FindIotaReference(DxSpot& spot) override;
  bool ShownByFilters(const DxSpot& spot) override;

  const AlarmTexts& Alarms() const { return alarms_; }
  const LinkList& Links() const { return linkList_; }

 private:
  // The status the slot of the spot's band and mode gives, and why; all-time new where no slot
  // is worked and the colour of it is set.
  void RecordStatus(DxSpot& spot, const DxccEntry& row);

  const Settings& settings_;
  const CountryIndex& countries_;
  const DxccTable& dxcc_;
  IotaTable& iota_;
  SeekList seekList_;
  LinkList linkList_;
  CallFilter watched_;  // the callsigns of both lists, which stay as they were given
  AlarmTexts alarms_;
};

}  // namespace korval
