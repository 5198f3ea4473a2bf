-- pending: entity vdr_word_align
entity vdr_word_align is
end entity vdr_word_align;

architecture rtl of vdr_word_align is
begin
end architecture rtl;
