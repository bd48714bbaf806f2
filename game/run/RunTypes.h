// Shared enumerations of the run: combo tier, power-up kind and why the ball died.
#pragma once

enum class ComboState : int { None = 0, Basic = 1, Middle = 2, Ultra = 3 };
enum class PowerUpType : int { EnergyField = 0, Shield = 1, Booster = 2 };
enum class DeathReason : int { Falling = 0, Spikes = 1, Mob = 2, ChalangeRule = 3 };
