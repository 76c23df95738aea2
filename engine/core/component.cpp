/*
 * Forwards a component's requests to the world that runs it. Enabling, sequences and delayed calls
 * go through the owner's world, after a check that both owner and world exist. Operations are
 * looked up by name in the component's type, then handed to the world for later or called at once.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace silk {

Component::~Component() = default;

// Precondition: the component has an owner.
Transform& Component::transform() const { return owner_->transform(); }

// Precondition: the component has an owner, and that owner is in a world.
World& Component::world() const { return *owner_->world(); }

// Inside a world the change is left to the world, which keeps the call lists; outside one only the
// flag changes.
void Component::setEnabled(bool on) {
    if (owner_ && owner_->world()) owner_->world()->setComponentEnabled(*this, on);
    else enabled_ = on;
}

bool Component::isActiveAndEnabled() const { return running_; }

void Component::startSequence(Sequence sequence, std::string_view name) {
    if (!owner_ || !owner_->world()) {
        log::error("sequence ", std::string(name), " started on a component outside a running world");
        return;
    }
    if (!owner_->activeInHierarchy()) {
        // Nothing may run on an inactive object; say so instead of silently dropping it.
        log::warning("sequence ", std::string(name), " not started: ", owner_->path(), " is inactive");
        return;
    }
    owner_->world()->startSequence(*this, std::move(sequence), name);
}

void Component::stopSequence(std::string_view name) {
    if (owner_ && owner_->world()) owner_->world()->stopSequences(*this, name, false);
}

void Component::stopAllSequences() {
    if (owner_ && owner_->world()) owner_->world()->stopSequences(*this, {}, true);
}

bool Component::isSequenceRunning(std::string_view name) const {
    return owner_ && owner_->world() && owner_->world()->isSequenceRunning(*this, name);
}

void Component::invokeLater(std::string_view op, float delay, float repeatEvery) {
    // Looked up before the world check, so an unknown name is logged even where nothing could be
    // scheduled.
    const OpInfo* info = type_ ? type_->findOp(op) : nullptr;
    if (!info) {
        log::error("cannot invoke ", std::string(op), " on ", owner_ ? owner_->path() : "?", ": ",
                   type_ ? type_->name : "component", " has no such operation");
        return;
    }
    if (owner_ && owner_->world()) owner_->world()->invokeLater(*this, *info, delay, repeatEvery);
}

void Component::cancelInvoke(std::string_view op) {
    if (owner_ && owner_->world()) owner_->world()->cancelInvokes(*this, op, false);
}

void Component::cancelAllInvokes() {
    if (owner_ && owner_->world()) owner_->world()->cancelInvokes(*this, {}, true);
}

bool Component::isInvoking(std::string_view op) const {
    return owner_ && owner_->world() && owner_->world()->isInvoking(*this, op);
}

bool Component::callOp(std::string_view op, const Arg& arg) {
    const OpInfo* info = type_ ? type_->findOp(op) : nullptr;
    if (!info) {
        log::error("no operation ", std::string(op), " on ", type_ ? type_->name : "component",
                   owner_ ? " of " + owner_->path() : "");
        return false;
    }
    // Runs before callOp returns and needs no world. The argument goes on unconverted; the
    // wrappers built by Describe::op deal with a type that does not match.
    info->call(*this, arg);
    return true;
}

}  // namespace silk
