/*
 * Answers popups on runs without a screen. Opening one appends it to m_open, and Update hands the
 * front entry to CloseNext, which applies the outcome to the shared IngameData and Data. The
 * review leads to the new-record or result popup, and closing the result sets NEW_GAME, so a
 * finished game rolls into the next. The tutorial overlay stays outside this queue, on a flag of
 * its own.
 */
#include "core/HeadlessPopups.h"

#include <memory>

#include "constellation/EventManager.h"
#include "constellation/EventNewBlock.h"
#include "core/IngameData.h"
#include "data/Data.h"
#include "data/DataManager.h"

HeadlessPopups::HeadlessPopups() : Node("HeadlessPopups") {}

const char* HeadlessPopups::Name(POPUP p) {
    switch (p) {
        case POPUP::TUTORIAL:
            return "UIPopupTutorial";
        case POPUP::NEW_BLOCK:
            return "UIPopupNewBlock";
        case POPUP::CONTINUE:
            return "UIPopupContinue";
        case POPUP::REVIEW:
            return "UIpopupReview";
        case POPUP::NEW_RECORD:
            return "UIPopupNewRecord";
        case POPUP::RESULT:
            return "UIPopupResult";
    }
    return "";
}

void HeadlessPopups::Open(POPUP p) {
    history.emplace_back(Name(p));
    // Past 4096 entries the oldest 2048 go, which bounds memory on long runs but shifts the index
    // of every later entry.
    if (history.size() > 4096) history.erase(history.begin(), history.begin() + 2048);
    // CloseNext lifts this pause in its cases for the same two popups.
    if (p == POPUP::NEW_BLOCK || p == POPUP::CONTINUE) DataManager::ingame().isPause = true;
    m_open.push_back(p);
}

// The tutorial overlay stays up on its own and closes when the tutorial ends.
void HeadlessPopups::OpenPopupTutorial() {
    history.emplace_back(Name(POPUP::TUTORIAL));
    m_tutorialOpen = true;
}
void HeadlessPopups::OpenPopupNewBlock() {
    Open(POPUP::NEW_BLOCK);
}
void HeadlessPopups::OpenPopupContinue() {
    Open(POPUP::CONTINUE);
}
void HeadlessPopups::OpenPopupReview() {
    Open(POPUP::REVIEW);
}
void HeadlessPopups::OpenPopupNewRecord() {
    Open(POPUP::NEW_RECORD);
}
void HeadlessPopups::OpenPopupResult() {
    Open(POPUP::RESULT);
}

bool HeadlessPopups::CloseNext() {
    if (m_open.empty()) return false;
    POPUP p = m_open.front();
    // Popped before the switch because the review and new-record cases push their follow-up onto
    // this queue.
    m_open.pop_front();
    IngameData& g = DataManager::ingame();
    Data& data = DataManager::data();
    switch (p) {
        case POPUP::TUTORIAL:
            break;
        case POPUP::NEW_BLOCK: {
            g.isPause = false;
            auto e = EventManager::GetNextEvent();
            // The cast gives null for an event of another kind, which then stays unmarked.
            if (auto* nb = dynamic_cast<EventNewBlock*>(e.get())) nb->IsCompleteEffect = true;
            break;
        }
        case POPUP::CONTINUE: {
            g.isPause = false;
            // A balance of exactly 500 is enough, but once isRetryCoin is set the next continue is
            // declined whatever the balance.
            bool pay = continueChoice == CONTINUE_CHOICE::COIN_WHEN_AFFORDABLE && !g.isRetryCoin &&
                       data.coin() >= kContinueCost;
            if (pay) {
                data.SpendCoin(kContinueCost);
                data.AddUICoin(-kContinueCost);
                g.isRetryCoin = true;
                ++continuesTaken;
                g.SetState(GAME_STATE::RETRY);
            } else {
                g.SetState(GAME_STATE::END);
            }
            break;
        }
        case POPUP::REVIEW:
            // A tie with the stored best also takes the new-record path.
            if (data.bestScore() == g.score)
                OpenPopupNewRecord();
            else
                OpenPopupResult();
            break;
        case POPUP::NEW_RECORD:
            OpenPopupResult();
            break;
        case POPUP::RESULT:
            g.SetState(GAME_STATE::NEW_GAME);
            break;
    }
    return true;
}

void HeadlessPopups::Update() {
    Data& data = DataManager::data();
    if (m_tutorialOpen && data.tutorial() == TUTORIAL_TYPE::TUTORIAL_END) {
        data.tutorial(TUTORIAL_TYPE::NONE);
        m_tutorialOpen = false;
    }
    if (autoClose) CloseNext();
}
