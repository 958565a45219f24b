#pragma once
// Texts added after the 115 of the original language file. A MESSAGES.TXT that ends before one of
// them still loads: the missing ones keep the English text built in here. Numbers go on from 116
// in the order of the file and are never reused or renumbered; the file holds the added texts in
// the order of their numbers, one line for each number of this table.
#include <array>
#include <cstdint>

namespace korval {

struct AddedMessage {
  int number;
  uint8_t maxLength;
  const char* english;
};

// The monitor window's note that late spot alarms were skipped.
inline constexpr int kAlarmsSkippedMessage = 124;
// The start-up stop for a DXCC.DAT or IOTA.DAT whose contents no table has; the file name goes
// before it, the number of the first bad record after it.
inline constexpr int kDamagedFileMessage = 125;
// The start stop of PORT=5 when no node is named: what to set.
inline constexpr int kNoNodeMessage = 126;
// A MYLOC that lies too far from MYLAT / MYLONG: the words between the two.
inline constexpr int kLocatorFarMessage = 127;

// Said once after the title when KORVAL.CFG lacks them: MYCALL, and a position.
inline constexpr int kNoMyCallMessage = 132;
inline constexpr int kNoPositionMessage = 133;
// The second page of the F1 help: the cells of the status line and the colours of the DX
// window. Each is a list of items separated by "|", in the order the page shows them.
inline constexpr int kHelpStatusCellsMessage = 134;   // heading, then the D L R B marks
inline constexpr int kHelpStatusKeysMessage = 135;    // the M, printer, F, sound and alarm cells
inline constexpr int kHelpColoursMessage = 136;       // heading, NOWKD, NOCFM, INFO, DXSTN
inline constexpr int kHelpMoreColoursMessage = 137;   // IOTAM, IOTAW, TALK, the page key's hint
// The band map's texts.
inline constexpr int kBandMapTitleMessage = 143;    // the title (the band word follows); the help's word
inline constexpr int kBandMapHeadingMessage = 144;  // the column headings: kHz, call, mode, age, spotter
inline constexpr int kBandMapEmptyMessage = 145;    // no station on the band shown
inline constexpr int kBandMapRadioMessage = 146;    // the marker row, after the radio's frequency
// Why a spot has its colour, in words (lists of items separated by "|"): the rules of the
// records, the other reasons, the island's, and the labels of the country's figures.
inline constexpr int kWhyRecordsMessage = 147;  // new one, new band:, new mode:, worked not confirmed, confirmed
inline constexpr int kWhyOtherMessage = 148;    // no award slot for, sought, alarm off for
inline constexpr int kWhyNoRowMessage = 149;    // no country found, not in the records
inline constexpr int kWhyIotaMessage = 150;     // IOTA, not worked, worked not confirmed, new IOTA
inline constexpr int kWhyCountryMessage = 151;  // the labels of the CQ and ITU zones and of the distance
// The F1 help: the label of the NEW colour, and where the words of a colour are found.
inline constexpr int kHelpNewColourMessage = 152;
inline constexpr int kHelpWhyColourMessage = 153;
// The filter box of Alt-F: its title, its line in the F1 help, the headings of its four parts,
// the band words that are no wavelength, the three choices of needed only, the save key, the key
// hint in its frame, what a save did, and the status line's mark on the F1 help's second page.
inline constexpr int kFilterBoxTitleMessage = 154;
inline constexpr int kFilterBoxHelpMessage = 155;
inline constexpr int kFilterBoxHeadingsMessage = 156;   // bands, modes, needed only, spotter continents
inline constexpr int kFilterBoxBandWordsMessage = 157;  // microwave, satellite
inline constexpr int kFilterBoxNeededMessage = 158;     // off, not worked and unconfirmed, not worked only
inline constexpr int kFilterBoxSaveMessage = 159;
inline constexpr int kFilterBoxHintMessage = 160;
inline constexpr int kFilterBoxSavedMessage = 161;
inline constexpr int kFilterBoxNotSavedMessage = 162;
inline constexpr int kHelpFilterCellMessage = 163;
inline constexpr char kMessageItemSeparator = '|';
// With a rig set, the mode words of the status line where the full ones leave no room for the
// radio's frequency.
inline constexpr int kShortReceiveWordMessage = 138;
inline constexpr int kShortConnectedWordMessage = 139;
// The F1 help: the radio's cells of the status line (second page), and the keys of the radio,
// grab in receive mode and the spot of the radio's frequency in connected mode (first page).
inline constexpr int kHelpRigCellMessage = 140;
inline constexpr int kHelpRigKeysMessage = 141;
// The second page of the F1 help: the status line's N, the node's own text waiting in receive mode.
inline constexpr int kHelpNodeTextCellMessage = 142;

inline constexpr std::array<AddedMessage, 48> kAddedMessages = {{
    // 116-118: the DXCC list. The table is full (the limit follows the text); a report that could
    // not be written (the reason follows); a save of the table that failed.
    {116, 50, "The DXCC table is full. Countries at most:"},
    {117, 40, "The report could not be written"},
    {118, 50, "DXCC.DAT not saved; the changes are kept."},
    {119, 40, "IOTA.DAT could not be written."},
    {120, 30, "Log file unchanged:"},
    {121, 40, "A broken last record was dropped."},
    {122, 40, "Writing the buffer..."},  // buffer save, while the lines are written
    {123, 20, " done."},                 // follows 122 once the file is complete
    {kAlarmsSkippedMessage, 79, "Alarms more than 30 s late were skipped."},
    {kDamagedFileMessage, 50, "is damaged; the first bad record is"},
    {kNoNodeMessage, 60, "has no node: set NODE=host:port in KORVAL.CFG"},
    {kLocatorFarMessage, 30, "is too far from"},
    // 128-130: the rig failed (the model number or the port follows, then Hamlib's own reason);
    // 131: the short notice of a tune request while the rig does not answer.
    {128, 40, "Hamlib does not know the rig model"},
    {129, 40, "The rig could not be opened on"},
    {130, 40, "The rig does not answer on"},
    {131, 40, "The rig does not answer; not tuned."},
    {kNoMyCallMessage, 79, "MYCALL is not set: talk lines, password answer and login need it."},
    {kNoPositionMessage, 79, "No MYLOC or MYLAT/MYLONG: distance and bearing count from 0/0."},
    {kHelpStatusCellsMessage, 79, "Status line|log not written|link down|capture to a file|received text lost"},
    {kHelpStatusKeysMessage, 79, "switch the mode|spots printed / not|macro list|sound on / off|alarm level"},
    {kHelpColoursMessage, 79, "DX window colours|not worked|worked, no QSL|confirmed, or no alarm|sought call"},
    {kHelpMoreColoursMessage, 79, "IOTA not worked|IOTA not confirmed|talk to you|PgDn: status line, colours"},
    {kShortReceiveWordMessage, 9, "Receive"},
    {kShortConnectedWordMessage, 9, "Connected"},
    {kHelpRigCellMessage, 79, "the radio's frequency, kHz; ?: it does not answer"},
    {kHelpRigKeysMessage, 79, "tune to the newest spot|DX spot of the radio's kHz"},
    {kHelpNodeTextCellMessage, 40, "node text waits"},
    // 143-146: the band map: its title (the band follows), the heading of its columns, the note
    // on a band without stations, the radio's marker row (after the radio's frequency).
    {kBandMapTitleMessage, 20, "Band map"},
    {kBandMapHeadingMessage, 60, "kHz|Call|Mode|Age|Spotter"},
    {kBandMapEmptyMessage, 60, "No stations on this band."},
    {kBandMapRadioMessage, 20, "radio"},
    {kWhyRecordsMessage, 79, "new one|new band:|new mode:|worked, not confirmed|confirmed"},
    {kWhyOtherMessage, 79, "no award slot for|sought: in SEEKCALL.TXT|alarm off for"},
    {kWhyNoRowMessage, 79, "no country found|not in DXCC.DAT"},
    {kWhyIotaMessage, 79, "IOTA|not worked|worked, not confirmed|new IOTA"},
    {kWhyCountryMessage, 40, "CQ|ITU|km"},
    {kHelpNewColourMessage, 40, "new one, no slot worked"},
    {kHelpWhyColourMessage, 79, "Why a colour: right click on a spot; the band map's last row"},
    {kFilterBoxTitleMessage, 20, "Filters"},
    {kFilterBoxHelpMessage, 30, "Filter box"},
    {kFilterBoxHeadingsMessage, 79, "Bands shown|Modes shown|Needed only|Spotter continents"},
    {kFilterBoxBandWordsMessage, 30, "microwave|satellite"},
    {kFilterBoxNeededMessage, 79, "off|not worked and unconfirmed|not worked only"},
    {kFilterBoxSaveMessage, 30, "Save to KORVAL.CFG"},
    {kFilterBoxHintMessage, 60, "Space: switch   Esc: close"},
    {kFilterBoxSavedMessage, 60, "KORVAL.CFG saved."},
    {kFilterBoxNotSavedMessage, 79, "KORVAL.CFG could not be written; the filters stay for this run."},
    {kHelpFilterCellMessage, 20, "box filters on"},
}};

}  // namespace korval
