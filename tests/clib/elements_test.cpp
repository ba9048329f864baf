/*
 * Checks the element table against a text file of number, symbol and name rows, and that repeated
 * calls return one object.
 */
#include "clib/elements.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

TEST(ElementTable, HoldsEveryListedRowExactly) {
  const qm::chemistry::element_info& table = qm::chemistry::get_element_info();
  ASSERT_EQ(table.size(), 118u);

  std::ifstream rows(std::string(TAVRO_TEST_DATA_DIR) + "/periphery/elements.txt");
  ASSERT_TRUE(rows.is_open());
  int number;
  std::string symbol, name;
  std::size_t k = 0;
  while (rows >> number >> symbol >> name) {
    // A list longer than the table stops here, before the index leaves it.
    ASSERT_LT(k, table.size());
    EXPECT_EQ(table[k].atomic_number, number) << "row " << k;
    EXPECT_EQ(table[k].atomic_number, static_cast<int>(k) + 1);
    EXPECT_EQ(table[k].symbol, symbol) << "row " << k;
    EXPECT_EQ(table[k].name, name) << "row " << k;
    ++k;
  }
  // Catches a list that ends early or stops at an unreadable row.
  EXPECT_EQ(k, 118u);

  // Index k holds atomic number k + 1, so 104 is element 105.
  EXPECT_EQ(table[0].symbol, "H");
  EXPECT_EQ(table[104].symbol, "Ha");
  EXPECT_EQ(table[104].name, "hahnium");
  EXPECT_EQ(table[117].name, "oganesson");
}

TEST(ElementTable, EveryCallReturnsTheSameTable) {
  EXPECT_EQ(&qm::chemistry::get_element_info(), &qm::chemistry::get_element_info());
}

}  // namespace
