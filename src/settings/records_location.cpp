/*
 * Finds the folders for the records, the fastest draws and the draw history, and words one message
 * for folders that could not be found. ResolveRecordsLocation uses the program folder for a
 * portable setup, else a "brasswood" folder under the XDG data and state bases.
 * MissingFoldersMessage then looks at the settings' save folder when the dialog is saving, or at
 * both records folders otherwise.
 */
#include "settings/records_location.h"

#include <vector>

namespace bw {
namespace {

constexpr const char* kGameFolderName = "brasswood";

std::filesystem::path GameFolder(const EnvironmentLookup& getEnv, XdgBase base) {
    const std::filesystem::path folder = XdgBaseFolder(getEnv, base);
    // An empty base stays empty, so no relative "brasswood" folder is made in the working
    // directory.
    return folder.empty() ? folder : folder / kGameFolderName;
}

}  // namespace

RecordsLocation ResolveRecordsLocation(const EnvironmentLookup& getEnv,
                                       const std::filesystem::path& programFolder, bool portable) {
    if (portable) return {programFolder, programFolder};
    return {GameFolder(getEnv, XdgBase::Data), GameFolder(getEnv, XdgBase::State)};
}

std::optional<std::string> MissingFoldersMessage(const EnvironmentLookup& getEnv,
                                                 const SettingsLocation& settings,
                                                 const RecordsLocation& records,
                                                 bool savingSettings) {
    struct Missing {
        std::string what;
        XdgBase base;
    };
    std::vector<Missing> missing;
    // When saving, only the settings folder is checked. Outside the dialog only the records
    // folders are, so one run never mixes the two.
    if (savingSettings && !settings.portable && UserSettingsFolder(getEnv).empty())
        missing.push_back({"the settings are saved in the program's folder " +
                               settings.saveFolder.string() + " (if it can be written)",
                           XdgBase::Config});
    if (!savingSettings && records.recordsFolder.empty())
        missing.push_back({"the fastest draws are not kept", XdgBase::Data});
    if (!savingSettings && records.historyFolder.empty())
        missing.push_back({"the draw history and the bookkeeping are not kept", XdgBase::State});
    if (missing.empty()) return std::nullopt;

    // "HOME is not set; XDG_DATA_HOME is not set and XDG_STATE_HOME is empty"
    std::string why = FolderVariableProblem(getEnv, "HOME") + "; ";
    // why starts with HOME's state, then joins each missing folder's variable with " and ". For
    // both records folders missing, it names HOME, XDG_DATA_HOME and XDG_STATE_HOME.
    for (std::size_t i = 0; i < missing.size(); ++i)
        why += (i > 0 ? " and " : "") + FolderVariableProblem(getEnv, XdgVariable(missing[i].base));
    std::string what;
    for (std::size_t i = 0; i < missing.size(); ++i) {
        if (i > 0) what += i + 1 == missing.size() ? " and " : ", ";
        what += missing[i].what;
    }
    return "no folder for the player's files (" + why + "): " + what;
}

}  // namespace bw
