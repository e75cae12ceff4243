/*
 * Checks a recorded game or prints its link form, reporting through exit codes. Verifying reads
 * the file under a size limit, loads the tables on an in-memory store, then passes the trimmed
 * text to the JSON or the link check, depending on its first character. The verdict goes to out
 * and the reason for a refusal to err.
 */
#include "tools/sim/VerifyFile.h"

#include <fmt/format.h>

#include <cctype>
#include <filesystem>
#include <string_view>

#include "core/ModelStartup.h"
#include "core/ReplayCodec.h"
#include "core/ReplayVerifier.h"
#include "engine/Debug.h"
#include "engine/FileRead.h"
#include "engine/PlayerPrefs.h"

int VerifyFile::Run(const std::string& path, std::ostream& out, std::ostream& err) {
    Debug::SetQuiet(true);
    std::string why;
    auto text = FileRead::Whole(path, ReplayCodec::kMaxBytes, why);
    std::error_code ec;
    // file_size returns the largest possible value on failure, which would pass the comparison, so
    // ec is tested after it.
    if (!text && FileRead::KindOf(path) == FileRead::Kind::Regular &&
        std::filesystem::file_size(path, ec) > ReplayCodec::kMaxBytes && !ec) {
        // Too large to be a game: refused like any other bad replay, unread.
        ReplayVerifier::Result huge;
        huge.reason =
            fmt::format("unreadable replay: larger than {} bytes", ReplayCodec::kMaxBytes);
        out << ReplayVerifier::ToJson(huge) << "\n";
        err << "orrivale-sim: refused: " << huge.reason << "\n";
        return 1;
    }
    if (!text) {
        err << "orrivale-sim: cannot read replay: " << why << "\n";
        return 2;
    }
    // The tables load without opening the player's own store. Each return from here on closes it
    // first.
    PlayerPrefs::OpenInMemory();
    std::string error;
    if (!ModelStartup::LoadData(error)) {
        err << "orrivale-sim: " << error << "\n";
        PlayerPrefs::Close();
        return 2;
    }
    // A JSON record, or a shared link (its "#replay=" part, or the base64url text alone).
    std::string_view body = *text;
    // body only views text, which must outlive it. The cast is needed because isspace is undefined
    // for negative char values.
    while (!body.empty() && std::isspace(static_cast<unsigned char>(body.front())))
        body.remove_prefix(1);
    while (!body.empty() && std::isspace(static_cast<unsigned char>(body.back())))
        body.remove_suffix(1);
    ReplayVerifier::Result result;
    if (!body.empty() && body.front() == '{') {
        result = ReplayVerifier::Verify(body);
    } else {
        constexpr std::string_view kMarker = "#replay=";
        // With no marker the whole text is taken as the link.
        if (size_t at = body.find(kMarker); at != std::string_view::npos)
            body.remove_prefix(at + kMarker.size());
        result = ReplayVerifier::VerifyLink(body);
    }
    PlayerPrefs::Close();
    out << ReplayVerifier::ToJson(result) << "\n";
    // A negative failedMove means that no single move is to blame.
    if (!result.ok)
        err << "orrivale-sim: refused"
            << (result.failedMove >= 0 ? " at move " + std::to_string(result.failedMove) : "")
            << ": " << result.reason << "\n";
    return result.ok ? 0 : 1;
}

int VerifyFile::PrintLink(const std::string& path, std::ostream& out, std::ostream& err) {
    std::string why;
    auto text = FileRead::Whole(path, ReplayCodec::kMaxBytes, why);
    std::optional<ReplayData> replay;
    // why holds the reason from whichever step failed, reading or parsing.
    if (text) replay = ReplayCodec::FromJson(*text, why);
    if (!replay) {
        err << "orrivale-sim: cannot read replay: " << why << "\n";
        return 2;
    }
    out << ReplayCodec::ToLink(*replay) << "\n";
    return 0;
}
