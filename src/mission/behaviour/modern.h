#pragma once
// The modern-gameplay rules of the enhanced preset and the Phantom air strike.
#include <functional>
#include <string>

namespace mt::game::mission {

bool modernGameplayOn();
void modernPhantomUpdate();  // every frame
bool modernPhantomAvailable();
int modernPhantomPhase();  // 0 idle, 1 attack run, 2 egress
int modernPhantomStrikesLeft();
// Called with every air-strike event line; the previous observer is destroyed.
void setPhantomObserver(std::function<void(const std::string&)> observer);

}  // namespace mt::game::mission
