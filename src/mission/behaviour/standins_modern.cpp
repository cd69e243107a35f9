// Stands in until the modern-gameplay rules and the air strike exist: every
// question answers as the Original preset does, and no flight exists. The
// file goes whole when the real bodies come.
#include <utility>

#include "mission/behaviour/modern.h"

namespace mt::game::mission {

namespace {
std::function<void(const std::string&)>& standinPhantomObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}
}  // namespace

bool modernGameplayOn() { return false; }
bool modernDetourActive(const Unit*) { return false; }
bool modernCraftHoldsFire(const Unit*, const Vec3&, const WeaponNode*) { return false; }
bool modernSkipThrownForLongest(const WeaponNode*) { return false; }
void modernSatchelBlastAtCharge(ShotRec&) {}
void modernPhantomUpdate() {}
bool modernPhantomAvailable() { return false; }
int modernPhantomPhase() { return 0; }
int modernPhantomStrikesLeft() { return 0; }
void setPhantomObserver(std::function<void(const std::string&)> observer) {
    standinPhantomObserver() = std::move(observer);
}

}  // namespace mt::game::mission
