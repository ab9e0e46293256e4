#pragma once

#include <optional>
#include <vector>

class ObjectContext;
class OLEintrag;

// The store queries that are not tied to one view. No state; every query takes the context to ask.
namespace OLMCoreDataFacade {

// Every running record (no stop time), the latest start first; none when there is no running
// record or the query cannot be made.
std::optional<std::vector<OLEintrag *>> alleLaufendenEintraege(ObjectContext &context);

} // namespace OLMCoreDataFacade
