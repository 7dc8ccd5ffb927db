#pragma once
#include <cstdint>

#include "army/FighterFamily.h"
#include "platform/engine/Component.h"
#include "platform/engine/Signal.h"

class ArmyManager;
class GameObject;
class GoldManager;
struct CatalogueEntry;

// What selling a fighter gives back.
struct SaleQuote {
    int32_t purchases = 0;  // rolled back from the family's purchase counter
    int32_t gold = 0;       // paid to the player
    bool operator==(const SaleQuote&) const = default;
};

// Selling a fighter of the player's: it leaves the grid, its family's purchase counter goes back by up to
// 2^(level - 1) purchases (never below 1), and the player gets half of what those purchases cost at the
// prices of their day, but never more than the gold paid for purchases that no sale has paid back yet (the
// spent-gold ledger). Fighters from rewarded ads raise the counter without costing gold, so the ledger is
// what keeps them from turning into gold: no sequence of buying, merging, watching ads and selling ends
// with more gold than it began with.
// The ledger is kept in memory from the start of the run and stored ("spentGold") from the first sale on;
// a run that starts with nothing stored starts it at 0. A component of the game controller's object; main
// thread only.
class FighterSale : public Component {
  public:
    // Collaborators, handed over by the scene's builder.
    GoldManager* gold = nullptr;
    ArmyManager* army = nullptr;

    // Heard after a sale's store step, with what it paid.
    Signal<SaleQuote> sold;

    // The rule: a fighter at catalogue position `position` (its level less 1) of a family whose counter is
    // `counter`, at price step `step`, with `unpaid` gold in the ledger.
    static SaleQuote quote(int32_t counter, int32_t position, int32_t step, int64_t unpaid);

    // What selling a fighter of this record gives now; nothing for a rocket.
    SaleQuote quoteFor(const CatalogueEntry& record) const;
    // A purchase paid with gold: the ledger grows by its price (stored once a sale has happened).
    void recordPurchase(int32_t price);
    // Sells the player's fighter of this record: the fighter goes, the counter, the gold, the ledger and
    // the saved army change in one store step. False, with nothing changed, for a rocket.
    bool sell(GameObject& fighter, const CatalogueEntry& record);
    int64_t unpaid() const { return unpaid_; }

  protected:
    // Reads the stored ledger, if a sale has stored one.
    void awake() override;

  private:
    void storeLedger();

    int64_t unpaid_ = 0;
    bool stored_ = false;  // the ledger is in the store: a sale has happened on this save
};
