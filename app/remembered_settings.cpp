/*
 * Builds a live window's key; for example, board key "b" and channel 2 give "b input 2".
 */
#include "app/remembered_settings.h"

std::string LiveWindowKey(const std::string& boardKey, int16_t channel) {
  return boardKey + " input " + std::to_string(channel);
}
