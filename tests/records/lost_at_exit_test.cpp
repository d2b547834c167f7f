// What the game holds for a later write (draws the history could not take, counts the
// bookkeeping could not save) is tried once more at exit and, when it still cannot be written,
// named: nothing a player did goes without a word.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "records/bookkeeping.h"
#include "records/records_desk.h"
#include "temp_folder.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

bool Said(const std::vector<std::string>& said, const std::string& part) {
    for (const std::string& line : said)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// Written in place, or on the game's writer thread drained at exit.
TEST(LostAtExit, WhatCannotBeWrittenByTheEndIsNamed) {
    for (const bool writer : {false, true})
        for (const bool writable : {true, false}) {
            SCOPED_TRACE(writable ? "a folder that takes them" : "a folder that cannot be written");
            SCOPED_TRACE(writer ? "on the writer thread" : "in place");
            std::unique_ptr<SaveQueue> saves;
            if (writer)
                saves = std::make_unique<SaveWriter>();
            else
                saves = std::make_unique<SavesInPlace>();
            TempFolder temp;
            // A file where the folder should be: no write there succeeds, whoever runs the game.
            const fs::path folder = writable ? temp.Path() : temp.File("a file", "x\n");
            std::vector<std::string> said;
            const auto say = [&](const std::string& line) { said.push_back(line); };

            RecordsDesk desk(folder / "records.txt", folder / "draws.csv", say, saves.get());
            desk.Load();
            for (int round = 1; round <= 2; ++round)
                desk.OnDraw({.round = round, .player = 1, .drawMs = 250.0 + round, .reading = 80},
                            "2026-12-14T10:00:0" + std::to_string(round));
            desk.Close();

            Bookkeeping books(
                folder / "bookkeeping.txt", say, [] { return "2026-12-14"; }, saves.get());
            books.Load();
            books.OnCoin();
            books.OnCredit();
            books.Close(1'000);
            EXPECT_TRUE(saves->Drain().empty());

            EXPECT_EQ(Said(said, "draws.csv: 2 draws could not be written"), !writable);
            EXPECT_EQ(Said(said,
                           "bookkeeping.txt: counts not saved and lost at exit: 1 coins, "
                           "1 credits"),
                      !writable);
            if (writable) {
                EXPECT_TRUE(said.empty()) << said.front();
            }
        }
}

}  // namespace
}  // namespace bw
