#pragma once

#include "Foundation/DeviceId.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// Every file the program keeps in the documents folder, in one table: the code takes the names
// from here and docs/ARCHITECTURE.md ("Saved files") shows it. For all of them alike: a
// symbolic link is never followed (set aside as the link at the start and before any write), and
// a FIFO, a device or a folder in a file's place is left as it is and never saved over.
enum class SavedFileId {
    UserInfo,
    FieldSettings,
    SystemSettings,
    DeviceId,
    AccountKey,
    PageSigning,
    ImageAd,
    SelfSel,
    History,
    MobileAccounts,
    BrokerName,
    MineBrokers,
    Protector,
    RiskTip,
    Lock,
};

struct SavedFile {
    SavedFileId id;
    const char* name;
    bool brokerPrefix;    // the broker file prefix (DataEngine::QSSX, "ZQ" + the code) goes first
    const char* holds;
    const char* written;  // when the program writes it
    const char* damaged;  // what a damaged, cut or unusable one comes to
};

inline constexpr SavedFile kSavedFiles[] = {
    { SavedFileId::UserInfo, "user.plist", false,
      "settings and identity: device id, bound phone, subscriber name and sealed password, refresh intervals, "
      "home page, F10 page, stock-pool flags, version",
      "made with the defaults at a start that cannot read it; one key at a time by its owner, the whole file rewritten "
      "(from what qel last read or wrote there while its place gives none)",
      "set aside, defaults made again" },
    { SavedFileId::FieldSettings, "FieldSettings.plist", false,
      "the columns of the ranking, watch and history lists: titles, shown flags, sort ids",
      "made with the default columns at a start that cannot read it; by the column editor at each change, at once",
      "set aside, default columns made again" },
    { SavedFileId::SystemSettings, "setting.plist", false,
      "the detached system settings: refresh interval, network access mode, server room",
      "by the detached settings screens when they save; never made by the program",
      "read as none: nothing kept, nothing written" },
    { SavedFileId::DeviceId, fnd::DeviceId::kFileName, false,
      "the install's device identifier, 40 hex digits",
      "once, when first needed", "replaced by a new identifier" },
    { SavedFileId::AccountKey, "mobileaccount.key", false,
      "the install's key that seals the saved communication and subscriber passwords",
      "once, when a password is first sealed; never replaced",
      "what it sealed stays sealed, the first screen asks for a new login; set aside, never written over, when a new "
      "password is sealed" },
    { SavedFileId::PageSigning, "page-signing.key", false,
      "the signing value of the news pages' queries, used when QEL_PAGE_SIGNING is not set",
      "never: the user puts it there, readable by its owner only",
      "not used (also when others may read it)" },
    { SavedFileId::ImageAd, "ad.ad", false,
      "the start-up image advert: its id, then the image bytes",
      "by the image-advert answer", "set aside, no image" },
    { SavedFileId::SelfSel, "selfselfile.stk", true,
      "the watch list, codes in the user's order",
      "at each change (add, delete, move, merge, download, clear), at once", "set aside; the codes before the damage kept, else the two defaults" },
    { SavedFileId::History, "Histroyfile.stk", true,
      "the browsing history, codes newest first (50 read)",
      "at each change, at once", "set aside; the codes before the damage kept, else the two defaults" },
    { SavedFileId::MobileAccounts, "mobileaccount.qel", true,
      "the saved mobile accounts: number, sealed communication password, broker, three texts each",
      "when an account changes, at once (after the change is written: `wt::mobileAccountWritten`), with the other trade files; "
      "a communication password only once its key exchange agreed", "set aside, no account" },
    { SavedFileId::BrokerName, "qsname.qel", true,
      "the selected broker's name", "when the broker changes, at once, with the other trade files", "set aside, none selected" },
    { SavedFileId::MineBrokers, "mineqs.qel", true,
      "the user's broker list", "with the user data, once there is one", "set aside, no list" },
    { SavedFileId::Protector, "protectortime.qel", true,
      "the trade time-out: minutes, then the chosen row", "when a time-out is chosen, at once, with the other trade files", "set aside, the default time-out" },
    { SavedFileId::RiskTip, "ristkTip.qel", true,
      "the risk-prompt flag, \"YES\" once accepted", "with the user data", "set aside, \"NO\"" },
    { SavedFileId::Lock, "qel.lock", false,
      "the process id of the qel using the folder, locked (flock; a record lock where the file system has no flock) "
      "while it runs, as is the folder itself (flock; the only lock in a folder qel may not write): a second qel on the "
      "folder ends",
      "at each start", "a link set aside; anything else in its place that is no file ends the start, never opened" },
};

class SavedFiles {
public:
    static constexpr const SavedFile& row(SavedFileId id) { return kSavedFiles[size_t(id)]; }
    // Its name, the broker prefix in front for the files that take it.
    static std::string name(SavedFileId id, std::string_view brokerPrefix = {});
    // Its path in the documents folder.
    static std::string path(SavedFileId id, std::string_view brokerPrefix = {});
    // Every file's name.
    static std::vector<std::string> names(std::string_view brokerPrefix);
    // The start, before anything is read: the temporary files of saves cut short are removed and
    // every link in a file's place is set aside as the link.
    static void tidy(std::string_view brokerPrefix);
};

namespace saved_files_detail {
constexpr bool rowsInOrder()
{
    for (size_t i = 0; i < std::size(kSavedFiles); ++i)
        if (kSavedFiles[i].id != SavedFileId(i))
            return false;
    return true;
}
}
static_assert(saved_files_detail::rowsInOrder(), "kSavedFiles is indexed by SavedFileId");
