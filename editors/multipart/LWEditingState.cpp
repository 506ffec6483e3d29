/*
 * Holds the references it is given unchanged for its lifetime.
 */
#include "editors/multipart/LWEditingState.h"

#include "editors/multipart/LWHooterAdaptor.h"

LWEditingState::LWEditingState(int32_t type, pf::Ref<pf::Dictionary> selectionState,
                               pf::Ref<LWDocumentTextRange> documentTextRange, pf::Ref<LWHooterAdaptor> hooterAdaptor)
    : type_(type), selectionState_(std::move(selectionState)), documentTextRange_(std::move(documentTextRange)),
      hooterAdaptor_(std::move(hooterAdaptor)) {}

// Defined here because the header only declares LWHooterAdaptor, whose complete type is needed to
// release the reference.
LWEditingState::~LWEditingState() = default;
