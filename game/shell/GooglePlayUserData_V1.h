// GooglePlayUserData_V1: the progress kept in the cloud copy (energy, coins, owned
// products). The Initialiser holds one, empty at every creation, that the cloud load
// fills and the merge reads, and that every cloud save writes.
//
// Stored form: the UTF-8 bytes of one JSON object with the members, in this order,
//   {"IsDirty":false,"Energy_Value":5,"Gold_Value":120,
//    "StoreProduct_Values":[{"UniqueID":"skin_default","isUnlocked":true,"rewardedVideoWatchedAmount":0}]}
// (written without spaces). The saved game comes from outside the device, so reading it
// checks everything: the bytes are UTF-8 and at most kMaxBytes, every member present has
// its type, and every value lies where an honest copy can put it (energy 0..kMaxEnergy,
// coins and watched videos not negative, at most kMaxProducts products, ids 1..kMaxIdLength
// bytes without control characters). A copy that breaks any of these is refused whole:
// half a record is never merged. A member that is absent keeps its default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct GooglePlayUserData_V1 {
  struct StoreProduct {
    std::string UniqueID;
    bool isUnlocked = false;
    int rewardedVideoWatchedAmount = 0;
    bool operator==(const StoreProduct&) const = default;
  };

  /// Holds data read from the cloud (or prepared for it) still to be applied locally.
  bool IsDirty = false;
  int Energy_Value = 0;
  int Gold_Value = 0;
  std::vector<StoreProduct> StoreProduct_Values;

  bool operator==(const GooglePlayUserData_V1&) const = default;

  // --- limits of a copy read from the cloud -----------------------------------------------
  static constexpr size_t kMaxBytes = 64 * 1024;
  static constexpr size_t kMaxProducts = 256;
  static constexpr size_t kMaxIdLength = 64;
  static constexpr int kMaxEnergy = 5;  // GameController::MaxEnergy
  static constexpr int kMaxJsonDepth = 4;

  /// Writes the stored JSON text into `out` (replacing what it held). Allocates only when
  /// `out` has too little capacity, so a buffer reserved once serves every save.
  void WriteJson(std::string& out) const;
  /// The text as a new string (tests, tools).
  std::string ToJson() const;

  /// Reads a stored copy. On success `out` is the record the text holds (IsDirty as
  /// stored); on failure `out` is unchanged and `why` says what was refused.
  static bool FromBytes(std::span<const uint8_t> bytes, GooglePlayUserData_V1& out, std::string& why);
  static bool FromText(std::string_view text, GooglePlayUserData_V1& out, std::string& why);

  /// Room for a record of `products` products with ids of typical length (the save
  /// buffers reserve this once).
  static size_t TypicalTextSize(size_t products);
};
