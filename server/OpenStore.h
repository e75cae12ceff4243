#pragma once
// The store a --db value names: "sqlite:FILE" or "postgresql://..." (also "postgres://").
#include <memory>
#include <string>

#include "server/ServerStore.h"

class OpenStore {
  public:
    // Throws StoreError when the value names no database or it cannot be opened.
    static std::unique_ptr<ServerStore> FromUri(const std::string& uri, size_t connections);
};
