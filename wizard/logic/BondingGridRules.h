#pragma once
// Rules of the bonding dialog's grid: one row per port, column 0 "Standalone" and one column
// per trunk group; both ports of a pair always sit in the same column.
#include <cstdint>
#include <vector>

// The grid shows one to eight ports.
int ClampBondingPortCount(int portCount);
// One trunk group per port pair.
int BondingGroupCount(int portCount);

// The mode texts of each group's choice, values 10..16 in order.
const std::vector<const char*>& BondingModeTexts();
// The choice item for a group mode: 10..16 -> mode - 10, anything else the first item.
int BondingChoiceItem(int32_t mode);
// The group mode of a choice item; an item outside the list gives the first mode (10).
int32_t BondingModeOfItem(int item);

// The column selected in each row (-1: none): pair a's value when it is a column of the grid.
std::vector<int> SelectedColumns(const std::vector<int32_t>& pairs, int portCount);
// A row can be edited only when the device describes its pair (an entry that is not -1).
bool RowEditable(const std::vector<int32_t>& pairs, int row);
// A click on (row, column): the row's pair moves into the column. False when nothing changed
// (same column, undescribed pair, column outside the grid).
bool MovePair(std::vector<int32_t>& pairs, int row, int column, int portCount);
