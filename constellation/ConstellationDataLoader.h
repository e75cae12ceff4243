#pragma once
// Builds the run-time constellations from the tables and the stored star progress, appending
// a progress record for every star that has none.
#include <memory>
#include <vector>

#include "constellation/ConstellationData.h"
#include "data/DataLoad.h"

class ConstellationDataLoader : public ILoader<std::vector<std::shared_ptr<ConstellationData>>> {
  public:
    std::vector<std::shared_ptr<ConstellationData>> Load() override;
};
