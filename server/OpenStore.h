#pragma once
// The store a --db value names: "sqlite:FILE" or "postgresql://..." (also "postgres://").
#include <memory>
#include <string>

#include "server/ServerStore.h"

class OpenStore {
  public:
    // Throws StoreError when the value names no database or it cannot be opened. connections
    // serve reads; writers store scores (SQLite has one writer at a time: it takes one).
    static std::unique_ptr<ServerStore> FromUri(const std::string& uri, size_t connections,
                                                size_t writers = 1);
};
